// Video modes: the adapter found, the graphics mode entered with its
// geometry, and the user's text screen given back, over the emulated BIOS.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/console.h"
#include "host/memory.h"
#include "host/video.h"
#include "system/faxmisc.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

using host::Adapter;

// Checks video mode switching against an emulated BIOS: initview picks a graphics mode and notes
// the user's text mode, setview enters graphics, and finview gives the text screen back. The calls
// share one VideoModes object, the global screenmode flag and the host's emulated machine, so each
// test starts from a known adapter and text mode and hands the machine back as a VGA in mode 3.
// Some tests overwrite gmode between initview and setview to force a mode that detection would not
// choose.
class Video : public ::testing::Test {
 protected:
  VideoModes video;
  void SetUp() override { start(Adapter::VGA, 3); }
  void TearDown() override {
    finview(video);
    host::set_heap_limit(host::NOHEAPLIMIT);
    host::set_adapter(Adapter::VGA);
    host::textmode(3);
  }
  // The machine as the user left it before starting the viewer.
  void start(Adapter a, int textmode) {
    // Leaves any graphics mode while the adapter it was entered on is still in place.
    finview(video);
    host::set_adapter(a);
    host::textmode(textmode);
    video.gmode = 0;
    video.vgasize = 0;
  }
  // Tells the 50-line mode 64 from plain mode 3; bios_current_mode gives 3 for both.
  static int currmode() {
    host::TextInfo ti{};
    host::gettextinfo(&ti);
    return ti.currmode;
  }
};

struct Geometry {
  Word mode;
  Byte bios;
  Word segment;
  Word off;
  Word rows;
  Byte cga;
};

TEST_F(Video, EachAdapterRowGivesItsGeometry) {
  // The offset skips the rows above the fax: 16 rows of 80 bytes make 1280, and 480 - 16 leaves
  // 464. Mode 2 interleaves two banks, so its 8 rows are 4 in each, 4 * 80 = 320, leaving 200 - 8
  // = 192.
  const Geometry rows[] = {
      {0, 0x11, 0xA000, 1280, 464, 0}, {1, 0x0F, 0xA000, 1120, 336, 0}, {2, 0x06, 0xB800, 320, 192, 1},
      {3, 0x00, 0xB000, 360, 332, 0},  {4, 0x11, 0xA000, 1280, 464, 0},
  };
  for (const Geometry& g : rows) {
    SCOPED_TRACE(g.mode);
    video.gmode = g.mode;
    setview(video);
    EXPECT_EQ(screenmode, TRUE);
    EXPECT_EQ(host::bios_current_mode(), g.bios);
    EXPECT_EQ(video.videobase, host::video_memory(g.segment));
    EXPECT_EQ(video.videooff, g.off);
    EXPECT_EQ(video.videolines, g.rows);
    EXPECT_EQ(video.cga, g.cga);
    // Needed before the next row, as setview does nothing while graphics are on.
    finview(video);
    EXPECT_EQ(screenmode, FALSE);
    EXPECT_EQ(host::bios_current_mode(), 3);
  }
}

struct Detection {
  Adapter adapter;
  int textmode;
  Word gmode;
  Word fontsize;
};

TEST_F(Video, DetectionFromTheBiosAnswers) {
  const Detection rows[] = {
      {Adapter::VGA, 3, 0, 16}, {Adapter::VGA, 64, 4, 8}, {Adapter::EGA, 3, 1, 14},
      {Adapter::EGA, 64, 1, 8}, {Adapter::CGA, 3, 2, 8},  {Adapter::VGA, 7, 0, 14},
  };
  for (const Detection& d : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(d.adapter) << " mode " << d.textmode);
    start(d.adapter, d.textmode);
    // No row expects 99, so a match proves that initview wrote gmode.
    video.gmode = 99;
    initview(video);
    EXPECT_EQ(video.gmode, d.gmode);
    EXPECT_EQ(video.oldmode, d.textmode);
    EXPECT_EQ(video.fontsize, d.fontsize);
  }
}

TEST_F(Video, FiftyLineModeIsSavedAndRestored) {
  start(Adapter::VGA, 64);
  initview(video);
  ASSERT_EQ(video.gmode, 4);
  setview(video);
  // This 64 is the length of the saved state, not the text mode number.
  EXPECT_EQ(video.vgasize, 64);
  ASSERT_NE(video.vgasave, nullptr);
  EXPECT_TRUE(std::any_of(video.vgasave, video.vgasave + video.vgasize, [](Byte b) { return b != 0; }));
  EXPECT_EQ(host::bios_current_mode(), 0x11);
  finview(video);
  EXPECT_EQ(host::bios_current_mode(), 3);
  EXPECT_EQ(host::bios_font_height(), 8);
  EXPECT_EQ(currmode(), 64);
}

TEST_F(Video, FiftyLineModeWithTheVgaOptionIsSetAgain) {
  start(Adapter::VGA, 64);
  initview(video);
  // Set after initview, so oldmode still holds 64 and finview can set that mode again without a
  // saved state.
  video.gmode = 0;  // the VGA option
  setview(video);
  EXPECT_EQ(video.vgasize, 0);
  finview(video);
  EXPECT_EQ(currmode(), 64);
  EXPECT_EQ(host::bios_font_height(), 8);
}

TEST_F(Video, ColourTextModeIsSetAgain) {
  initview(video);
  ASSERT_EQ(video.gmode, 0);
  setview(video);
  finview(video);
  EXPECT_EQ(currmode(), 3);
  EXPECT_EQ(host::bios_font_height(), 16);
}

TEST_F(Video, NoStateSavedTakesThePlainWayBack) {
  // VGA+ chosen on an EGA, whose BIOS has no state service.
  start(Adapter::EGA, 64);
  initview(video);
  video.gmode = 4;
  setview(video);
  EXPECT_EQ(video.vgasize, 0);
  finview(video);
  EXPECT_EQ(currmode(), 64);
}

TEST_F(Video, NoMemoryForTheStateTakesThePlainWayBack) {
  start(Adapter::VGA, 64);
  initview(video);
  ASSERT_EQ(video.gmode, 4);
  host::heap_free(video.vgasave);  // as at start-up: no state buffer yet
  video.vgasave = nullptr;
  // Measured after the buffer is freed; taken earlier, the limit would leave room for a new one.
  host::set_heap_limit(host::heap_in_use());
  setview(video);
  EXPECT_EQ(video.vgasize, 0);
  EXPECT_EQ(video.vgasave, nullptr);
  EXPECT_EQ(host::bios_current_mode(), 0x11);
  finview(video);
  EXPECT_EQ(currmode(), 64);
}

TEST_F(Video, SecondSetviewAndLoneFinviewDoNothing) {
  finview(video);
  EXPECT_EQ(host::bios_current_mode(), 3);
  EXPECT_EQ(screenmode, FALSE);
  video.gmode = 2;
  setview(video);
  // A marker in video memory: a second mode change would show in this byte, the BIOS mode or the
  // cga flag.
  video.videobase[5000] = 0x77;
  video.gmode = 0;
  setview(video);
  EXPECT_EQ(host::bios_current_mode(), 0x06);
  EXPECT_EQ(video.videobase[5000], 0x77);
  EXPECT_EQ(video.cga, 1);
}

TEST_F(Video, CgaMachineDrawsBelowEightRows) {
  start(Adapter::CGA, 3);
  initview(video);
  ASSERT_EQ(video.gmode, 2);
  setview(video);
  EXPECT_EQ(host::bios_current_mode(), 0x06);
  EXPECT_EQ(video.videolines, 192);
  EXPECT_EQ(video.videooff, 4 * 80);
}

}  // namespace
}  // namespace ranfold
