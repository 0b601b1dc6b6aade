// The emulated video BIOS: mode sets, adapter answers, font loads and the
// state save and restore.
#include <gtest/gtest.h>

#include <vector>

#include "host/console.h"
#include "host/video.h"

namespace ranfold::host {
namespace {

// Drives the emulated BIOS through its calls and reads the effect back from the current mode, the
// font height and video memory. These are shared state that outlives a single call, so a test
// picks its adapter first, then sets a mode, and only then writes markers or asks questions. Tests
// that choose an adapter other than VGA put VGA back before they end.
struct ModeCase {
  Byte mode;
  Word segment;
  Word font_height;
};

TEST(Bios, ModeSetClearsItsSegmentAndSetsTheFontHeight) {
  const ModeCase cases[] = {{0x11, 0xA000, 16}, {0x0F, 0xA000, 14}, {0x06, 0xB800, 8}, {0x00, 0xB000, 14}};
  set_adapter(Adapter::VGA);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Byte* mem = video_memory(c.segment);
    ASSERT_NE(mem, nullptr);
    // The first and last bytes of the 64 KiB segment are made nonzero, so the zeros read below
    // show that the mode set cleared it from end to end.
    mem[0] = 0x5A;
    mem[65535] = 0xA5;
    bios_set_mode(c.mode);
    EXPECT_EQ(bios_current_mode(), c.mode);
    EXPECT_EQ(bios_font_height(), c.font_height);
    EXPECT_EQ(mem[0], 0);
    EXPECT_EQ(mem[65535], 0);
  }
  bios_set_mode(3);
}

// A segment that only a text mode's blanks were written into is cleared
// for the graphics mode that shares it (CTest runs each test in a process
// of its own, where no other test touched the memory first).
TEST(Bios, GraphicsModeAfterTextInItsSegmentStartsBlack) {
  set_adapter(Adapter::CGA);
  bios_set_mode(3);
  bios_set_mode(0x06);
  const Byte* mem = video_memory(0xB800);
  int set = 0;
  // A text blank is the bytes 0x20 and 0x07, both nonzero, so one cell left over from mode 3 would
  // add 2 to the count.
  for (int i = 0; i < 65536; ++i) set += mem[i] != 0;
  EXPECT_EQ(set, 0);
  bios_set_mode(3);
  set_adapter(Adapter::VGA);
}

TEST(Bios, OnlyTheThreeSegmentsHaveMemory) {
  EXPECT_NE(video_memory(0xA000), video_memory(0xB800));
  EXPECT_NE(video_memory(0xB800), video_memory(0xB000));
  // Other segments give a null pointer, so a caller has to test the result before indexing it.
  EXPECT_EQ(video_memory(0xC000), nullptr);
  EXPECT_EQ(video_memory(0x0000), nullptr);
}

TEST(Bios, UnknownModeIsIgnored) {
  bios_set_mode(0x11);
  // Written after the mode set, which clears the segment; if 0x13 were acted on, a clear would
  // wipe this 7.
  video_memory(0xA000)[100] = 7;
  bios_set_mode(0x13);
  EXPECT_EQ(bios_current_mode(), 0x11);
  EXPECT_EQ(video_memory(0xA000)[100], 7);
  bios_set_mode(3);
}

TEST(Bios, TextModeSetBlanksTheTextScreen) {
  bios_set_mode(3);
  EXPECT_EQ(video_memory(0xB800)[0], ' ');
  // A cell is the character byte followed by its attribute; 0x07 is light grey on black.
  EXPECT_EQ(video_memory(0xB800)[1], 0x07);
  EXPECT_EQ(bios_current_mode(), 3);
}

struct AdapterCase {
  Adapter adapter;
  Byte ega_info;       // BL; 0x10 comes back unchanged without EGA or VGA
  Byte combination;    // AL; 0x1A when supported
  Byte state_answer;   // AL of the state size call
  Word text_font;
};

TEST(Bios, AnswersAsTheChosenAdapter) {
  const AdapterCase cases[] = {
      {Adapter::VGA, 0x03, 0x1A, 0x1C, 16},
      {Adapter::EGA, 0x03, 0x00, 0x00, 14},
      {Adapter::CGA, 0x10, 0x00, 0x00, 8},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    set_adapter(c.adapter);
    bios_set_mode(3);
    EXPECT_EQ(adapter(), c.adapter);
    EXPECT_EQ(bios_ega_info(), c.ega_info);
    EXPECT_EQ(bios_display_combination(), c.combination);
    Word blocks = 99;
    EXPECT_EQ(bios_state_size(3, &blocks), c.state_answer);
    EXPECT_EQ(bios_font_height(), c.text_font);
  }
  set_adapter(Adapter::VGA);
}

struct FontCase {
  Byte subfunction;
  Word height;
};

TEST(Bios, RomFontLoadsSetTheCharacterHeight) {
  // VGA text starts at height 16, so with the order 8, 14, 16 each load has to change the height
  // to pass.
  const FontCase cases[] = {{0x12, 8}, {0x11, 14}, {0x14, 16}};
  set_adapter(Adapter::VGA);
  bios_set_mode(3);
  for (const FontCase& c : cases) {
    bios_load_rom_font(c.subfunction);
    EXPECT_EQ(bios_font_height(), c.height);
  }
  set_adapter(Adapter::EGA);
  bios_set_mode(3);
  bios_load_rom_font(0x14);  // EGA has no 8x16 font
  EXPECT_EQ(bios_font_height(), 14);
  set_adapter(Adapter::VGA);
}

TEST(Bios, StateSaveAndRestoreBringBackTheFiftyLineMode) {
  set_adapter(Adapter::VGA);
  // Mode 64 uses the font 8 rows high: 400 scan lines / 8 = 50 text lines.
  textmode(64);
  TextInfo ti = {};
  gettextinfo(&ti);
  ASSERT_EQ(ti.currmode, 64);
  Word blocks = 0;
  ASSERT_EQ(bios_state_size(3, &blocks), 0x1C);
  ASSERT_GT(blocks, 0);
  ASSERT_LT(blocks, 1000);
  // The size comes in blocks of 64 bytes, so 2 blocks would need 128. It is asked with the same 3
  // as the save, so that the buffer fits what the save writes.
  std::vector<Byte> state(blocks * 64u, 0);
  ASSERT_EQ(bios_state_save(3, state.data()), 0x1C);

  // Moves away from mode 64 and its font, so that the values checked after the restore can only
  // come from the buffer.
  bios_set_mode(0x11);
  textmode(3);
  gettextinfo(&ti);
  EXPECT_EQ(ti.currmode, 3);
  EXPECT_EQ(bios_font_height(), 16);

  bios_state_restore(3, state.data());
  gettextinfo(&ti);
  EXPECT_EQ(ti.currmode, 64);
  EXPECT_EQ(bios_font_height(), 8);
  textmode(3);
}

TEST(Bios, RestoreOfABufferWithoutStateChangesNothing) {
  set_adapter(Adapter::VGA);
  textmode(3);
  // One block that no save has filled; the restore has to tell it from a saved state.
  std::vector<Byte> zeros(64, 0);
  bios_state_restore(3, zeros.data());
  EXPECT_EQ(bios_current_mode(), 3);
  EXPECT_EQ(bios_font_height(), 16);
}

TEST(Bios, SaveFailsWithoutVga) {
  set_adapter(Adapter::EGA);
  std::vector<Byte> state(64, 0);
  EXPECT_NE(bios_state_save(3, state.data()), 0x1C);
  set_adapter(Adapter::VGA);
}

struct TextModeCase {
  int set;
  int currmode;
  Word font_height;
};

TEST(Console, TextModesAsTheRunTimeLibraryReportsThem) {
  // The last case has to stay mode 3, because textmode(-1) below returns from 64 to whatever mode
  // the loop ended in.
  const TextModeCase cases[] = {{3, 3, 16}, {64, 64, 8}, {7, 7, 14}, {2, 2, 16}, {3, 3, 16}};
  set_adapter(Adapter::VGA);
  for (const TextModeCase& c : cases) {
    SCOPED_TRACE(c.set);
    textmode(c.set);
    TextInfo ti = {};
    gettextinfo(&ti);
    EXPECT_EQ(ti.currmode, c.currmode);
    EXPECT_EQ(bios_font_height(), c.font_height);
  }
  textmode(64);
  textmode(-1);  // back to the mode before
  TextInfo ti = {};
  gettextinfo(&ti);
  EXPECT_EQ(ti.currmode, 3);
}

}  // namespace
}  // namespace ranfold::host
