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

#include "host/cp437.h"
#include "system/lng.h"

namespace {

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
  // Only the upper half: the control bytes' pictures would turn into control
  // bytes, and a help line starting with byte 2 ends the help screen.
  int b = ranfold::host::cp437_from_unicode(u);
  if (b < 0x80) return false;
  *out = static_cast<char>(b);
  return true;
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
