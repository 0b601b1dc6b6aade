// The viewer as a program: a page is decoded, drawn and moved by keys, and
// each headless snapshot's fax rows follow the mapping from the page's lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/cat.h"
#include "fixture/bitmap.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"
#include "host/types.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using Line = std::vector<Byte>;

// A view: the state the keys before its snapshot leave.
struct View {
  const char* keys;  // key-script tokens before the snapshot
  unsigned zoom;
  unsigned x;
  unsigned y;
  bool skip;
  bool flipped;  // turned top to bottom
};

int pixelof(const Line& l, unsigned p) { return l[p / 8] >> (7 - p % 8) & 1; }

Line viewrow(const std::vector<Line>& page, const View& v, unsigned r) {
  unsigned dy = v.skip ? v.y + 2 * r + ((v.y + 2 * r) % 2 == 0 ? 1 : 0) : v.y + r;
  if (dy >= page.size()) return Line(80, 0xAA);
  const Line& src = page[v.flipped ? page.size() - 1 - dy : dy];
  Line row(80, 0);
  for (unsigned p = 0; p < 640; ++p) {
    int b = v.zoom == 0   ? pixelof(src, 16 * v.x + 2 * p)
            : v.zoom == 1 ? (p < 32 || p >= 608 ? p % 2 == 0 : pixelof(src, 3 * (p - 32)))
                          : pixelof(src, 64 * v.x + p);
    row[p / 8] = static_cast<Byte>(row[p / 8] | b << (7 - p % 8));
  }
  return row;
}

class ViewerRun : public ::testing::Test {
 protected:
  ::ranfold::testing::TempDir tmp;
  fs::path dir = tmp.root();
};

TEST_F(ViewerRun, SnapshotsFollowTheMapping) {
  fixture::Bitmap b = fixture::letterpage(fixture::Resolution::NORMAL, 3);
  std::vector<Byte> data = fixture::t4encode(b);
  fs::path fax = dir / "LETTER.G3";
  std::ofstream(fax, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
  std::vector<Line> page;
  for (int r = 0; r < b.height; ++r) {
    Line l(SCANBYTES);
    fixture::toscan(b, r, l.data());
    page.push_back(l);
  }
  const unsigned ymax = static_cast<unsigned>(page.size()) - 464;
  const View views[] = {
      {"", 0, 0, 0, false, false},
      {"5", 1, 0, 0, false, false},
      {"5 6 6 6 3", 2, 3, 128, false, false},
      {"Ctrl+Right Ctrl+Right 1", 2, 17, ymax, false, false},
      {"5 7 V", 0, 17, 0, false, true},
      // Line skipping halves the rows a screen needs, so the step stops at ymax.
      {"R 3", 0, 17, static_cast<unsigned>(page.size()) - 928, true, true},
  };
  std::string script;
  for (std::size_t i = 0; i < std::size(views); ++i) {
    script += fixture::cat({views[i].keys, " snap:", (dir / fixture::cat({"v", std::to_string(i), ".pbm"})).string(), " "});
  }
  script += "Esc";
  std::string cmd = "cd '" + dir.string() + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='" + script + "' '" +
                    RANFOLD_BIN_DIR + "/ranfold' '" + fax.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (std::size_t i = 0; i < std::size(views); ++i) {
    SCOPED_TRACE(views[i].keys);
    fixture::Bitmap frame = fixture::readpbm((dir / fixture::cat({"v", std::to_string(i), ".pbm"})).string());
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (unsigned r = 0; r < 464; ++r) {
      Line want = viewrow(page, views[i], r);
      for (Byte& v : want) v = static_cast<Byte>(~v);  // PBM: black is 1
      Line got(frame.row(16 + static_cast<int>(r)), frame.row(16 + static_cast<int>(r)) + 80);
      ASSERT_EQ(got, want) << "fax row " << r;
    }
  }
}

}  // namespace
}  // namespace ranfold
