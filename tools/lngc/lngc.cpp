// Compiles the UTF-8 source of a language file into the file the viewer
// loads: the texts in number order, each ended by a NUL, in code page 437,
// followed by two final bytes. Refuses a source whose texts would not fit
// their messages: a conversion that does not fit the message's arguments, a
// help screen that does not fit the smallest screen, a missing message.
//
//   lngc SOURCE OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "system/lng.h"

namespace {

// Unicode of the code page's bytes 0x80 to 0xFF.
constexpr unsigned cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Messages every language file must have.
constexpr int required[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                            14, 16, 17, 18, 19, 21, 22, 23, 24, 37, 77, 78};
constexpr int CMDHELP = 37;
constexpr int SCRHELP = 78;
// The help screen starts on the second of CGA's 25 text rows.
constexpr int HELPROWS = 24;
constexpr std::size_t COLUMNS = 80;
constexpr std::size_t MAXBODY = 65532;

int line_no = 0;
std::string source_name;

bool fail(const std::string& why) {
  std::cerr << source_name;
  if (line_no > 0) std::cerr << ":" << line_no;
  std::cerr << ": " << why << "\n";
  return false;
}

bool to_cp437(unsigned u, char* out) {
  if (u < 0x80) {
    *out = static_cast<char>(u);
    return true;
  }
  for (int i = 0; i < 128; ++i)
    if (cp437_high[i] == u) {
      *out = static_cast<char>(0x80 + i);
      return true;
    }
  return false;
}

// One UTF-8 character from s at i; 0xFFFFFFFF when malformed.
unsigned next_utf8(const std::string& s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (more < 0) return 0xFFFFFFFF;
  unsigned u = more == 0 ? c : c & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFFFFFF;
    u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return u;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of an entry in code page 437, with \\ and \xHH undone.
bool decode_text(const std::string& src, std::string& out) {
  for (std::size_t i = 0; i < src.size();) {
    if (src[i] == '\\') {
      if (i + 1 < src.size() && src[i + 1] == '\\') {
        out += '\\';
        i += 2;
        continue;
      }
      int hi = i + 3 < src.size() && src[i + 1] == 'x' ? hex_digit(src[i + 2]) : -1;
      int lo = hi >= 0 ? hex_digit(src[i + 3]) : -1;
      if (lo < 0) return fail("a backslash starts \\\\ or \\xHH");
      if (hi == 0 && lo == 0) return fail("\\x00 would end the text");
      out += static_cast<char>(hi * 16 + lo);
      i += 4;
      continue;
    }
    char b;
    unsigned u = next_utf8(src, i);
    if (u == 0xFFFFFFFF) return fail("not UTF-8");
    if (!to_cp437(u, &b)) return fail("a character that code page 437 lacks");
    out += b;
  }
  return true;
}

bool parse(std::istream& in, std::map<int, std::string>& texts) {
  std::string line;
  int last = -1;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t bar = line.find('|');
    if (bar == std::string::npos || bar == 0) return fail("an entry is NUMBER|TEXT");
    int n = 0;
    for (std::size_t i = 0; i < bar; ++i) {
      if (line[i] < '0' || line[i] > '9' || n > 1022) return fail("bad message number");
      n = n * 10 + (line[i] - '0');
    }
    if (n > 1022) return fail("message numbers end at 1022");
    if (n <= last) return fail("message numbers must ascend");
    last = n;
    std::string text;
    if (!decode_text(line.substr(bar + 1), text)) return false;
    if (!ranfold::lngFormatOk(text.c_str(), ranfold::lngArgs(static_cast<ranfold::Word>(n))))
      return fail("the conversions do not fit the arguments of message " + std::to_string(n) +
                  " (\"" + ranfold::lngArgs(static_cast<ranfold::Word>(n)) + "\"; write %% for a sign)");
    texts[n] = text;
  }
  return true;
}

bool check(const std::map<int, std::string>& texts) {
  line_no = 0;
  for (int n : required)
    if (!texts.count(n)) return fail("message " + std::to_string(n) + " is missing");
  if (texts.at(CMDHELP).empty()) return fail("the command-line help is empty");
  for (int n = CMDHELP; texts.count(n) && !texts.at(n).empty(); ++n)
    // A byte 1 gives way to a blank at the end, so the width is the length.
    if (texts.at(n).size() > COLUMNS - 1)
      return fail("help line " + std::to_string(n) + " is wider than 79 columns");
  int rows = 0;
  for (int n = SCRHELP;; ++n, ++rows) {
    if (!texts.count(n)) return fail("the help screen has no end (a text starting with \\x02)");
    const std::string& t = texts.at(n);
    if (!t.empty() && t[0] == '\x02') break;
    if (t.size() > COLUMNS) return fail("help row " + std::to_string(n) + " is wider than 80 columns");
  }
  if (rows > HELPROWS) return fail("the help screen has more than 24 rows");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lngc SOURCE OUTPUT\n";
    return 2;
  }
  source_name = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::map<int, std::string> texts;
  if (!parse(in, texts) || !check(texts)) return 1;
  std::string body;
  int top = texts.rbegin()->first;
  for (int n = 0; n <= top; ++n) {
    auto it = texts.find(n);
    if (it != texts.end()) body += it->second;
    body += '\0';
  }
  if (body.size() > MAXBODY) {
    std::cerr << argv[1] << ": the texts exceed " << MAXBODY << " bytes\n";
    return 1;
  }
  body += "\r\n";  // the two final bytes, never read
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  if (!out.flush()) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
