// Running the real viewer headless with a key script, and reading what it
// showed: snapshots of the whole frame, the status row's text, the page rows
// as the renderer must have drawn them.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/pages.h"
#include "fixture/testfiles.h"
#include "host/types.h"

namespace ranfold::e2e {

namespace fs = std::filesystem;

using TempDir = ::ranfold::testing::TempDir;

struct Result {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out, err;
};

// The key script as a user types it: after the first page is shown.
std::string typed(const std::string& keys);

// Runs build/bin/ranfold in `dir` with the arguments and the key script
// (RANFOLD_KEYS); `prefix` goes in front of the command (setpriv ...).
Result viewer(const fs::path& dir, const std::vector<std::string>& args, const std::string& keys,
           const std::string& prefix = "");

// A VGA frame as the screen holds it: 480 rows of 80 bytes, a set bit white.
struct Frame {
  int height = 0;
  std::vector<Byte> bits;
  const Byte* row(int y) const { return bits.data() + static_cast<std::size_t>(y) * 80; }
  bool ok() const { return height > 0; }
};
Frame snapshot(const fs::path& pbm);

// The text of the status row read back through the ROM font, trailing
// blanks removed.
std::string statustext(const Frame& f);

// Message n of the language file beside the viewer, formatted.
std::string message(int n, ...);
// "Warning: " / "Error: " frames around a message, as the status row shows.
std::string warningtext(int n, ...);
std::string errortext(int n, ...);

// The page as the store holds it: one 216-byte line per row, 1 = white.
using Page = std::vector<std::vector<Byte>>;
Page storelines(const fixture::Bitmap& b, bool inverse = false);

struct View {
  Word y = 0, x = 0, zoom = 0;
  bool skipline = false;
};
constexpr int FAXROWS = 464;
constexpr int FAXTOP = 16;
// The 80 bytes of fax row r for the page at the view.
std::vector<Byte> viewrow(const Page& p, const View& v, int r);
// Index of the first fax row that differs from the view, -1 when none does.
int firstdiff(const Frame& f, const Page& p, const View& v);

// Coded data of a page whose rows in `short_rows` are cut after `keep`
// pixels (the decoder marks them damaged); the stored line is white beyond.
std::vector<Byte> damagedcode(const fixture::Bitmap& b, const std::vector<int>& short_rows, int keep);

// A letter page of its own look (`seed`), cut to its first `rows` rows (0:
// all of them), with a black box at x, y of w by h pixels, so that pages of
// one test tell apart and show top from bottom and left from right.
fixture::Bitmap markedpage(unsigned seed, int rows, int x, int y, int w, int h,
                           fixture::Resolution r = fixture::Resolution::NORMAL);

}  // namespace ranfold::e2e

namespace ranfold::e2e {

// Bad marks and the lines the screen shows for them, as the store and the
// renderer keep and draw them.
std::vector<Byte> badmarks(const std::vector<bool>& bad);
Page shownlines(const Page& stored, const std::vector<bool>& bad, Word displaybad);

// The status line the viewer must show (message 4), cut to the row.
struct Status {
  std::string faxid = "FAX.ZFX";
  std::string date = "05-Mar-97 14:30";
  bool fine = false;
  Word lines = 0;
  Word badpct = 0;
  Word displaybad = 3;
  bool skipline = false;
  Word zoom = 0;
  std::string name = "1";
  Word pages = 1;
};
std::string statusline(const Status& s);

// Writes a fax file into dir with the modification time the status lines
// above expect (05-Mar-97 14:30 in UTC, which the runs use).
fs::path writefax(const fs::path& dir, const std::string& name, const std::vector<Byte>& bytes);

// DIR/sN.pbm, the snapshot of step N, and "snap:DIR/sN.pbm" that asks for it.
fs::path snapfile(const fs::path& dir, int n);
std::string snapname(const fs::path& dir, int n);

}  // namespace ranfold::e2e

namespace ranfold::e2e {
// Text row `row` (0 = the status row) of the frame through the ROM font of
// `glyph` pixel rows (16 on VGA, 14 on EGA and Hercules); cells that hold
// no glyph read as '\x01'.
std::string textrow(const Frame& f, int row, int glyph = 16);
}  // namespace ranfold::e2e

namespace ranfold::e2e {
// One run of the whole viewer inside the test on `fax` with the key script
// as a user types it; gives the tones its speaker sounded.
int runprogram(const fs::path& fax, const std::string& keys);
}  // namespace ranfold::e2e

namespace ranfold::e2e {
// A snapshot of the page view: a PGM picture, one grey byte a pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<Byte> grey;
  bool ok() const { return width > 0 && height > 0; }
  bool operator==(const Picture&) const = default;
};
Picture picture(const fs::path& pgm);
// Text line `line` of the page view's text at the top (0: the status row,
// 1: the line of a notice under it), read through the ROM font of 16 rows
// enlarged `scale` times, as the view draws it white on black; trailing
// blanks removed, cells that hold no glyph read as '\x01'.
std::string pagetext(const Picture& p, int line, int scale = 1);
// Pictures that differ show in a test's message as their status rows.
void PrintTo(const Picture& p, std::ostream* os);
}  // namespace ranfold::e2e
