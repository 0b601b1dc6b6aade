// Headless snapshots: the whole frame as binary PBM of the mode's size, black
// pixels 1, read back by hand and by netpbm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture/testfiles.h"
#include "host/console.h"
#include "host/display.h"
#include "host/video.h"

namespace ranfold::host {
namespace {

namespace fs = std::filesystem;

struct Pbm {
  int width = 0;
  int height = 0;
  std::vector<Byte> bits;  // rows of (width + 7) / 8 bytes
};

bool read_pbm(const fs::path& path, Pbm& out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic >> out.width >> out.height;
  if (magic != "P4" || !in || in.get() != '\n') return false;
  out.bits.assign(std::istreambuf_iterator<char>(in), {});
  return out.bits.size() == static_cast<std::size_t>((out.width + 7) / 8 * out.height);
}

std::string run(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

class Snapshot : public ::testing::Test {
 protected:
  void TearDown() override {
    bios_set_mode(3);
  }
  ::ranfold::testing::TempDir tmp;
  fs::path dir = tmp.root();
};

struct SnapCase {
  Byte mode;
  Word segment;
  int width, height;
  // Byte of video memory that holds frame row 1, byte 0.
  int row1;
};

TEST_F(Snapshot, FrameOfEachModeWithRowsInPlace) {
  const SnapCase cases[] = {
      {0x11, 0xA000, 640, 480, 80}, {0x0F, 0xA000, 640, 350, 80},
      {0x06, 0xB800, 640, 200, 8192}, {0x00, 0xB000, 640, 350, 120},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.mode);
    bios_set_mode(c.mode);
    Byte* mem = video_memory(c.segment);
    mem[c.row1] = 0xF0;       // four white pixels at the left of row 1
    mem[c.row1 + 79] = 0x01;  // one white pixel at the right
    fs::path file = dir / "frame.pbm";
    ASSERT_TRUE(display_snapshot(file.c_str()));
    Pbm pbm;
    ASSERT_TRUE(read_pbm(file, pbm));
    EXPECT_EQ(pbm.width, c.width);
    EXPECT_EQ(pbm.height, c.height);
    EXPECT_EQ(pbm.bits[0], 0xFF);  // black: nothing drawn
    EXPECT_EQ(pbm.bits[80], 0x0F);
    EXPECT_EQ(pbm.bits[80 + 79], 0xFE);
    EXPECT_EQ(pbm.bits[160], 0xFF);
    EXPECT_EQ(run("pnmfile " + file.string()),
              file.string() + ":\tPBM raw, " + std::to_string(c.width) + " by " + std::to_string(c.height) + "\n");
  }
}

// The status text is part of the frame: netpbm sees white letters on the
// black band of the top row.
TEST_F(Snapshot, StatusRowIsInTheFrame) {
  bios_set_mode(0x11);
  set_directvideo(0);
  console_write("\r\xDB\xDB\r");
  set_directvideo(1);
  fs::path file = dir / "status.pbm";
  ASSERT_TRUE(display_snapshot(file.c_str()));
  // The two block glyphs are 16 white pixels by 16 rows: 256 of 640 x 16.
  std::string cut = "pamcut -left 0 -top 0 -width 640 -height 16 " + file.string();
  std::string mean = run(cut + " | pamsumm -mean -brief");
  EXPECT_NEAR(std::atof(mean.c_str()), 256.0 / (640 * 16), 1e-6);
}

TEST_F(Snapshot, NotInTextModeNorToAMissingDirectory) {
  bios_set_mode(3);
  EXPECT_FALSE(display_snapshot((dir / "text.pbm").c_str()));
  bios_set_mode(0x11);
  EXPECT_FALSE(display_snapshot((dir / "no" / "such.pbm").c_str()));
}

TEST(Presentation, HeadlessWhenAskedOrWithoutAWindowSystem) {
  // CTest sets RANFOLD_VIDEO=headless; the tests link no SDL either way.
  EXPECT_EQ(presentation(), Presentation::HEADLESS);
  display_pump(true);
  display_pump(false);
  EXPECT_FALSE(display_closed());
}

}  // namespace
}  // namespace ranfold::host
