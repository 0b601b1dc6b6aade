// The headless snapshot of a rendered page: the whole frame, status row
// included, as a binary PBM whose fax rows follow the mapping from the stored
// lines and whose status row holds the message in the mode's ROM font.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixture/testfiles.h"
#include "host/console.h"
#include "host/display.h"
#include "host/romfont.h"
#include "page.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using test::Line;

struct SnapCase {
  const char* name;
  Word mode;
  unsigned height;      // pixel rows of the frame
  unsigned glyph;       // character height of the mode's font
  unsigned statusrows;  // pixel rows above the first fax row
  Word zoom;
  Word x;
  Word y;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

// Rows of 80 bytes, a set bit black, as netpbm reads them.
std::vector<Byte> readpbm(const fs::path& path, unsigned height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  unsigned w = 0, h = 0;
  in >> magic >> w >> h;
  if (magic != "P4" || w != 640 || h != height || in.get() != '\n') return {};
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

class Snap : public ::testing::TestWithParam<SnapCase> {
 protected:
  test::TestScreen screen;
  Store& store = screen.store;
  VideoModes& video = screen.video;
  ScreenView& view = screen.view;
  void SetUp() override {
    store.maxscanline = 1200;
    ASSERT_EQ(initscan(store), TRUE);
  }
  void TearDown() override {
    finview(video);
    finscan(store);
  }
  ::ranfold::testing::TempDir tmp;
  fs::path dir = tmp.root();
};

TEST_P(Snap, FrameIsStatusRowAndMapping) {
  const SnapCase& c = GetParam();
  std::mt19937 rng(42);
  std::vector<Line> page;
  std::vector<bool> bad;
  for (unsigned i = 0; i < 1000; ++i) {
    page.push_back(test::noiseline(rng));
    bad.push_back(i % 17 == 9 || i % 17 == 10);
  }
  video.gmode = c.mode;
  setview(video);
  view.zoom = c.zoom;
  view.x = c.x;
  test::storepage(store, page, bad);
  view.y = c.y;
  movefax(screen.render);
  const std::string text = "Page 1 of 3   ZFax   Fine   297 mm   0% bad";
  mess("%s", text.c_str());

  fs::path file = dir / "frame.pbm";
  ASSERT_TRUE(host::display_snapshot(file.c_str()));
  std::vector<Byte> frame = readpbm(file, c.height);
  ASSERT_EQ(frame.size(), c.height * 80u);
  std::vector<Byte> marks = test::expectedmarks(bad);
  for (unsigned r = 0; r < video.videolines; ++r) {
    Line want = test::expectedrow(page, marks, r, view.y, view);
    for (Byte& b : want) b = static_cast<Byte>(~b);
    unsigned f = (c.statusrows + r) * 80;
    ASSERT_EQ(Line(frame.begin() + f, frame.begin() + f + 80), want) << "fax row " << r;
  }
  for (unsigned g = 0; g < c.glyph; ++g) {
    for (unsigned col = 0; col < 80; ++col) {
      Byte ch = col < text.size() ? static_cast<Byte>(text[col]) : ' ';
      Byte want = col < 79 ? host::rom_glyph(static_cast<int>(c.glyph), ch)[g] : 0;
      ASSERT_EQ(frame[g * 80 + col], static_cast<Byte>(~want)) << "glyph row " << g << ", column " << col;
    }
  }
}

const SnapCase snaps[] = {
    {"Vga", 0, 480, 16, 16, 0, 17, 0},
    {"Ega", 1, 350, 14, 14, 2, 17, 300},
    {"Cga", 2, 200, 8, 8, 1, 0, 808},
};

INSTANTIATE_TEST_SUITE_P(Modes, Snap, ::testing::ValuesIn(snaps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ranfold
