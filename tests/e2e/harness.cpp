/*
 * Drives the viewer from tests and works out what it should have shown. A test writes a fax, runs
 * the viewer as a child process with scripted keys, and reads back its exit status, output streams
 * and snapshot files. Snapshots are compared pixel by pixel with rows computed from the source
 * page, or turned back into text by matching the ROM font and compared with strings built from the
 * message file. One entry point runs the viewer inside the test process instead, so it must first
 * reset the global options.
 */
#include "harness.h"

#include "fixture/testfiles.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixture/cat.h"
#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "driver/viewer.h"
#include "host/keys.h"
#include "host/romfont.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/lng.h"

namespace ranfold::e2e {


namespace {

// Makes one shell word of any string. Nothing is special between single quotes except the quote
// itself, which closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using ranfold::testing::slurp;

// The static is set on the first call only, so a failed opening is remembered as well and not
// tried again.
bool loadlng() {
  static bool loaded = openLng(RANFOLD_BIN_DIR "/RANFOLD.LNG") > 0;
  return loaded;
}

// The format comes from the message file, so the compiler cannot check it: callers must pass the
// argument types that message n expects. The text is cut at 99 characters; a message that cannot
// be had gives "?".
std::string vformat(int n, va_list ap) {
  if (!loadlng() || getLng(static_cast<Word>(n)) == nullptr) return "?";
  char buf[100];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(buf, sizeof buf, getLng(static_cast<Word>(n)), ap);
#pragma GCC diagnostic pop
  return buf;
}

// Puts a formatted message into message 0 or 1 as its frame. It does not load the messages itself,
// so vformat has to run first.
std::string framed(int frame, const std::string& inner) {
  char buf[100];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buf, sizeof buf, getLng(static_cast<Word>(frame)), inner.c_str());
#pragma GCC diagnostic pop
  std::string s = buf;
  return s.substr(0, 79);
}

}  // namespace

// Keys come once the first page is on the screen: a key typed during the
// decoding would be taken as a request to stop it.
std::string typed(const std::string& keys) { return "wait:0.05 " + keys; }

// Blocks until the viewer ends. The directory must be absolute: the shell opens the redirections
// after its cd, while slurp reads the files from the test's own working directory. The serial
// number gives each run in this process its own output files.
Result viewer(const fs::path& dir, const std::vector<std::string>& args, const std::string& keys,
           const std::string& prefix) {
  static int serial = 0;
  fs::path out = dir / ("out" + std::to_string(serial) + ".txt");
  fs::path err = dir / ("err" + std::to_string(serial++) + ".txt");
  // The assignments stand before the prefix, so a prefix command gets them in its environment and
  // hands them on to the viewer it starts.
  std::string cmd = "cd " + quote(dir.string()) + " && TZ=UTC RANFOLD_VIDEO=headless RANFOLD_KEYS=" + quote(typed(keys)) +
                    " " + prefix + " " +
                    quote((prefix.empty() ? fs::path(RANFOLD_BIN_DIR) : testing::public_bin_dir(RANFOLD_BIN_DIR)) / "ranfold");
  for (const std::string& a : args) cmd.append(" ").append(quote(a));
  cmd += " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
  int rc = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// The height is set last, so a missing, foreign or short file returns a frame whose height was
// never filled in.
Frame snapshot(const fs::path& pbm) {
  Frame f;
  std::ifstream in(pbm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  // Exactly one byte separates the header from the pixels. Skipping white space here could swallow
  // pixel bytes that happen to have such a value.
  in.get();
  if (!in || magic != "P4" || w != 640 || h <= 0 || h > 480) return f;
  f.bits.resize(static_cast<std::size_t>(h) * 80);
  in.read(reinterpret_cast<char*>(f.bits.data()), static_cast<std::streamsize>(f.bits.size()));
  if (!in) return f;
  for (Byte& b : f.bits) b = static_cast<Byte>(~b);  // PBM's 1 is black
  f.height = h;
  return f;
}

// Compares each of the 80 cells with the font; a cell that matches no glyph becomes \x01. The
// frame being too low for the row gives an empty string.
std::string textrow(const Frame& f, int row, int glyph) {
  std::string s;
  if (f.height < glyph * (row + 1)) return s;
  for (int col = 0; col < 80; ++col) {
    char found = '\x01';
    // Codes run from 32 to 255 and then, through the mask, from 0 to 31. The first match wins, so
    // where glyphs look alike a space or printable character is preferred to a control code.
    for (int code = 32; code < 256 + 32; ++code) {
      const Byte* g = host::rom_glyph(glyph, static_cast<Byte>(code & 0xFF));
      bool same = true;
      for (int r = 0; r < glyph && same; ++r) same = f.row(glyph * row + r)[col] == g[r];
      if (same) {
        found = static_cast<char>(code & 0xFF);
        break;
      }
    }
    s += found;
  }
  return s;
}

std::string statustext(const Frame& f) {
  std::string s = textrow(f, 0);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string message(int n, ...) {
  va_list ap;
  va_start(ap, n);
  std::string s = vformat(n, ap);
  va_end(ap);
  return s;
}

std::string warningtext(int n, ...) {
  va_list ap;
  va_start(ap, n);
  std::string s = vformat(n, ap);
  va_end(ap);
  return framed(0, s);
}

std::string errortext(int n, ...) {
  va_list ap;
  va_start(ap, n);
  std::string s = vformat(n, ap);
  va_end(ap);
  return framed(1, s);
}

Page storelines(const fixture::Bitmap& b, bool inverse) {
  Page p(b.height, std::vector<Byte>(SCANBYTES));
  for (int y = 0; y < b.height; ++y) {
    fixture::toscan(b, y, p[y].data());
    if (inverse)
      for (Byte& v : p[y]) v = static_cast<Byte>(~v);
  }
  return p;
}

namespace {

// The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
bool pixel(const std::vector<Byte>& line, int px) { return (line[px / 8] >> (7 - px % 8)) & 1; }

}  // namespace

std::vector<Byte> viewrow(const Page& p, const View& v, int r) {
  std::vector<Byte> out(80, 0xAA);
  // With line skipping only odd lines are drawn, two page lines to a row.
  int dy = v.skipline ? ((v.y + 2 * r) | 1) : v.y + r;
  if (dy >= static_cast<int>(p.size())) return out;
  const std::vector<Byte>& line = p[dy];
  // Zoom 0 takes every second pixel, zoom 1 every third in the 576 columns between the margins
  // (the last is 3 * 575 = 1725), and zoom 2 every one. A step of x is 16 pixels in zoom 0 and 64
  // in zoom 2; zoom 1 ignores x.
  for (int i = 0; i < 640; ++i) {
    int src = -1;
    if (v.zoom == 0) src = v.x * 16 + 2 * i;
    if (v.zoom == 1) src = (i >= 32 && i < 608) ? 3 * (i - 32) : -1;
    if (v.zoom == 2) src = v.x * 64 + i;
    if (src < 0) continue;  // the squeezed view's dotted margins
    Byte bit = static_cast<Byte>(0x80 >> (i % 8));
    if (pixel(line, src))
      out[i / 8] |= bit;
    else
      out[i / 8] &= static_cast<Byte>(~bit);
  }
  return out;
}

// Returns the first fax row that differs, or -1 when all agree. A frame too low to hold the fax
// area counts as differing at row 0.
int firstdiff(const Frame& f, const Page& p, const View& v) {
  if (f.height < FAXTOP + FAXROWS) return 0;
  for (int r = 0; r < FAXROWS; ++r) {
    std::vector<Byte> want = viewrow(p, v, r);
    if (!std::equal(want.begin(), want.end(), f.row(FAXTOP + r))) return r;
  }
  return -1;
}

// Codes the page with an EOL before each row, but ends the rows listed in short_rows after keep
// pixels. Runs of 100, 50 and 1578 with keep = 120 become 100 and 20.
std::vector<Byte> damagedcode(const fixture::Bitmap& b, const std::vector<int>& short_rows, int keep) {
  std::string bits;
  const std::string eol = "000000000001";
  for (int y = 0; y < b.height; ++y) {
    std::vector<int> runs = fixture::rowruns(b, y);
    if (std::find(short_rows.begin(), short_rows.end(), y) != short_rows.end()) {
      std::vector<int> cut;
      int left = keep;
      for (int run : runs) {
        int take = std::min(run, left);
        cut.push_back(take);
        left -= take;
        if (left == 0) break;
      }
      runs = cut;
    }
    bits += eol + fixture::linebits(runs);
  }
  // Six EOLs in a row are the Group 3 end-of-page code.
  for (int i = 0; i < 6; ++i) bits += eol;
  return fixture::packbits(bits);
}

}  // namespace ranfold::e2e

namespace ranfold::e2e {

std::vector<Byte> badmarks(const std::vector<bool>& bad) {
  std::vector<Byte> m(bad.size(), 0);
  int good = 0;
  for (int i = 0; i < static_cast<int>(bad.size()); ++i) {
    if (!bad[i]) {
      good = i;
      continue;
    }
    m[i] = static_cast<Byte>(i <= good ? 255 : (i - good < 255 ? i - good : 255));
  }
  return m;
}

// With displaybad 0 every bad line becomes a 0x99 pattern. Otherwise lines marked below displaybad
// repeat the last good line and the others stay as decoded: 3 replaces marks 1 and 2, and 1
// replaces none. The test against i keeps the index from going below the first line.
Page shownlines(const Page& stored, const std::vector<bool>& bad, Word displaybad) {
  std::vector<Byte> m = badmarks(bad);
  Page out = stored;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (m[i] == 0) continue;
    if (displaybad == 0)
      out[i].assign(SCANBYTES, 0x99);
    else if (m[i] < displaybad && m[i] <= i)
      out[i] = stored[i - m[i]];
  }
  return out;
}

std::string statusline(const Status& s) {
  // Length in tenths of a millimetre at 98 lines to the inch, or 196 with skipline, then rounded
  // to millimetres and split into centimetres and a digit. 1143 lines give 2962, then 296, shown
  // from 29 and 6.
  DWord tenths = static_cast<DWord>(s.lines) * 25400 / (s.skipline ? 19600 : 9800);
  DWord mm = (tenths + 5) / 10;
  std::string len = message(24, static_cast<unsigned>(mm / 10), static_cast<unsigned>(mm % 10));
  std::string res = message(s.fine ? 5 : 6);
  std::string bad = message(s.displaybad == 0 ? 21 : s.displaybad == 1 ? 22 : 23);
  // Indexed by zoom, which must be 0 to 2; these are the pixel steps viewrow uses.
  static const unsigned hred[3] = {2, 3, 1};
  std::string line = message(4, s.faxid.c_str(), s.date.c_str(), res.c_str(), len.c_str(),
                             static_cast<unsigned>(s.badpct), bad.c_str(), s.skipline ? 2u : 1u,
                             hred[s.zoom], s.name.c_str(), static_cast<unsigned>(s.pages));
  // Cut and stripped of trailing blanks so that it can be compared directly with statustext.
  line = line.substr(0, 79);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

fs::path writefax(const fs::path& dir, const std::string& name, const std::vector<Byte>& bytes) {
  fs::path p = dir / name;
  fixture::write_file(p, bytes);
  fixture::set_filetime(p, 857572200);  // 05-Mar-97 14:30 UTC, the date the pages show
  return p;
}

fs::path snapfile(const fs::path& dir, int n) { return dir / fixture::cat({"s", std::to_string(n), ".pbm"}); }
std::string snapname(const fs::path& dir, int n) { return fixture::cat({"snap:", snapfile(dir, n).string()}); }

// With rows above 0 the page is cut or extended to that height, and bits must be resized along
// with it. The mark is drawn afterwards, on the final page; rows = 0 keeps the letter's own
// height.
fixture::Bitmap markedpage(unsigned seed, int rows, int x, int y, int w, int h, fixture::Resolution r) {
  fixture::Bitmap b = fixture::letterpage(r, seed);
  if (rows > 0) {
    b.height = rows;
    b.bits.resize(static_cast<std::size_t>(b.stride()) * rows);
  }
  b.fill(x, y, w, h);
  return b;
}

}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// Counts tones started during runprogram; a frequency of 0 is not counted.
int tones = 0;
void count(int herz) {
  if (herz > 0) ++tones;
}

}  // namespace

// Runs the viewer's main in this process and returns the number of tones it sounded. The options
// are globals, so without the reset one test's settings would carry over into the next.
int runprogram(const fs::path& fax, const std::string& keys) {
  // Options a previous run in this process left behind; the view is the run's own.
  options.inverse = options.skipline = options.skipdef = options.showinfo = options.silence = FALSE;
  options.displaybad = options.dispbaddef = 3;
  lastwarn = FALSE;
  tones = 0;
  host::set_speaker(count);
  host::set_key_script(typed(keys).c_str());
  std::string name = fax.string();
  std::vector<char*> argv = {const_cast<char*>("ranfold"), name.data()};
  ranfold_main(static_cast<int>(argv.size()), argv.data());
  host::set_speaker(nullptr);
  return tones;
}

}  // namespace ranfold::e2e

namespace ranfold::e2e {

Picture picture(const fs::path& pgm) {
  Picture p;
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, most = 0;
  in >> magic >> w >> h >> most;
  in.get();
  if (!in || magic != "P5" || w <= 0 || h <= 0 || most != 255) return p;
  p.grey.resize(static_cast<std::size_t>(w) * h);
  in.read(reinterpret_cast<char*>(p.grey.data()), static_cast<std::streamsize>(p.grey.size()));
  // The pixel buffer is already sized here, so a short read returns a fresh, empty picture instead
  // of p.
  if (!in) return Picture{};
  p.width = w;
  p.height = h;
  return p;
}

// Reads a text line whose 8 by 16 glyphs are enlarged by scale. It is empty if the picture is not
// valid or the line does not fit wholly inside it.
std::string pagetext(const Picture& p, int line, int scale) {
  constexpr int GLYPH = 16;
  std::string s;
  int top = line * GLYPH * scale;
  if (!p.ok() || top + GLYPH * scale > p.height) return s;
  // One pixel row of a cell as glyph bits, read at the centre of each
  // enlarged pixel.
  auto bits = [&](int col, int r) {
    Byte b = 0;
    for (int c = 0; c < 8; ++c) {
      // At scale 3 the centre lies 1 pixel in, so glyph column 2 is read at 2 * 3 + 1 = 7 from the
      // cell's left edge. Light pixels, 128 and up, are the set bits.
      std::size_t at = static_cast<std::size_t>(top + r * scale + scale / 2) * p.width + col * 8 * scale + c * scale + scale / 2;
      if (p.grey[at] >= 128) b = static_cast<Byte>(b | 0x80 >> c);
    }
    return b;
  };
  for (int col = 0; (col + 1) * 8 * scale <= p.width; ++col) {
    char found = '\x01';
    for (int code = 32; code < 256 + 32; ++code) {
      const Byte* g = host::rom_glyph(GLYPH, static_cast<Byte>(code & 0xFF));
      bool same = true;
      for (int r = 0; r < GLYPH && same; ++r) same = bits(col, r) == g[r];
      if (same) {
        found = static_cast<char>(code & 0xFF);
        break;
      }
    }
    s += found;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// GoogleTest finds this by argument-dependent lookup when an assertion prints a Picture, so it has
// to stay in that type's namespace.
void PrintTo(const Picture& p, std::ostream* os) {
  *os << p.width << "x" << p.height << " \"" << pagetext(p, 0) << "\"";
}

}  // namespace ranfold::e2e
