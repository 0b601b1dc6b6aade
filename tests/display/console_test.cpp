// Console output on the graphics screen: glyphs of the mode's ROM font drawn
// at the text cursor, in the layout of each adapter; and the terminal in
// text mode.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "host/console.h"
#include "host/cp437.h"
#include "host/romfont.h"
#include "host/video.h"

namespace ranfold::host {
namespace {

struct Layout {
  const char* name;
  Byte mode;
  Word segment;
  int glyph;
  int rows;    // text rows on the screen
  bool cga;    // even pixel rows from byte 0, odd ones from 8192
  int origin;  // where pixel row 0 starts otherwise
};

const Layout layouts[] = {
    {"VGA", 0x11, 0xA000, 16, 30, false, 0},
    {"EGA", 0x0F, 0xA000, 14, 25, false, 0},
    {"CGA", 0x06, 0xB800, 8, 25, true, 0},
    {"HGC", 0x00, 0xB000, 14, 25, false, 40},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

int pixel_row_at(const Layout& l, int p) {
  return l.cga ? (p % 2) * 8192 + (p / 2) * 80 : l.origin + p * 80;
}

// The byte of text cell (col, row), both from 0, at glyph row r.
Byte cell(const Layout& l, int col, int row, int r) {
  return video_memory(l.segment)[pixel_row_at(l, row * l.glyph + r) + col];
}

bool cell_shows(const Layout& l, int col, int row, Byte code) {
  const Byte* g = rom_glyph(l.glyph, code);
  for (int r = 0; r < l.glyph; ++r) {
    if (cell(l, col, row, r) != g[r]) return false;
  }
  return true;
}

class GraphicsConsole : public testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    bios_set_mode(GetParam().mode);
    set_directvideo(0);
  }
  void TearDown() override {
    set_directvideo(1);
    bios_set_mode(3);
  }
};

TEST_P(GraphicsConsole, TextIsDrawnAtTheCursorInTheRomFont) {
  const Layout& l = GetParam();
  gotoxy(5, 3);
  console_write("Ab\x81");
  EXPECT_TRUE(cell_shows(l, 4, 2, 'A'));
  EXPECT_TRUE(cell_shows(l, 5, 2, 'b'));
  EXPECT_TRUE(cell_shows(l, 6, 2, 0x81));
  EXPECT_EQ(cell(l, 7, 2, l.glyph / 2), 0);
  EXPECT_EQ(cell(l, 3, 2, l.glyph / 2), 0);
}

TEST_P(GraphicsConsole, CarriageReturnAndLineFeedMoveTheCursor) {
  const Layout& l = GetParam();
  gotoxy(10, 1);
  console_write("x\ry\nz");
  EXPECT_TRUE(cell_shows(l, 0, 0, 'y'));
  EXPECT_TRUE(cell_shows(l, 9, 0, 'x'));
  EXPECT_TRUE(cell_shows(l, 1, 1, 'z'));  // a line feed keeps the column
  EXPECT_TRUE(cell_shows(l, 0, 1, ' '));
}

TEST_P(GraphicsConsole, TextWrapsAtColumnEighty) {
  const Layout& l = GetParam();
  gotoxy(79, 2);
  console_write("pqr");
  EXPECT_TRUE(cell_shows(l, 78, 1, 'p'));
  EXPECT_TRUE(cell_shows(l, 79, 1, 'q'));
  EXPECT_TRUE(cell_shows(l, 0, 2, 'r'));
}

TEST_P(GraphicsConsole, StatusLineOverwritesTheTopRowAndLeavesThePage) {
  const Layout& l = GetParam();
  Byte* mem = video_memory(l.segment);
  int page_start = pixel_row_at(l, l.glyph);
  std::memset(mem + page_start, 0xAA, 80);
  console_write("\rFIRST MESSAGE, QUITE LONG                                                      \r");
  char line[100];
  std::snprintf(line, sizeof line, "\r%-79s\r", "Short");
  console_write(line);
  EXPECT_TRUE(cell_shows(l, 0, 0, 'S'));
  EXPECT_TRUE(cell_shows(l, 4, 0, 't'));
  for (int col = 5; col < 79; ++col) EXPECT_TRUE(cell_shows(l, col, 0, ' ')) << col;
  EXPECT_EQ(mem[page_start], 0xAA);
  // The cursor is back at the row's start: the next message begins there too.
  console_write("Z");
  EXPECT_TRUE(cell_shows(l, 0, 0, 'Z'));
}

TEST_P(GraphicsConsole, OutputPastTheLastRowScrollsUp) {
  const Layout& l = GetParam();
  gotoxy(1, l.rows);
  console_write("last\n");
  EXPECT_TRUE(cell_shows(l, 0, l.rows - 2, 'l'));
  EXPECT_TRUE(cell_shows(l, 0, l.rows - 1, ' '));
}

TEST_P(GraphicsConsole, PositionsOffTheScreenAreIgnored) {
  const Layout& l = GetParam();
  gotoxy(3, 2);
  gotoxy(81, 1);
  gotoxy(1, l.rows + 1);
  gotoxy(0, 1);
  console_write("k");
  EXPECT_TRUE(cell_shows(l, 2, 1, 'k'));
}

INSTANTIATE_TEST_SUITE_P(Adapters, GraphicsConsole, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

TEST(Console, GraphicsWithDirectVideoGoesToTheTerminal) {
  bios_set_mode(0x11);
  set_directvideo(1);
  testing::internal::CaptureStdout();
  console_write("hello");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello");
  EXPECT_EQ(video_memory(0xA000)[0], 0);
  bios_set_mode(3);
}

TEST(Console, TextModeOutputIsTheTerminalInUtf8) {
  bios_set_mode(3);
  set_directvideo(0);
  testing::internal::CaptureStdout();
  console_write("M\x81nchen \xDB\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "M\xC3\xBCnchen \xE2\x96\x88\n");
  set_directvideo(1);
}

TEST(Console, ClearScreenBlanksTheGraphicsScreenAndHomesTheCursor) {
  const Layout& l = layouts[0];
  bios_set_mode(l.mode);
  set_directvideo(0);
  gotoxy(4, 4);
  console_write("w");
  video_memory(l.segment)[479 * 80 + 79] = 0xFF;
  clrscr();
  EXPECT_EQ(video_memory(l.segment)[479 * 80 + 79], 0);
  console_write("v");
  EXPECT_TRUE(cell_shows(l, 0, 0, 'v'));
  set_directvideo(1);
  bios_set_mode(3);
}

struct GlyphCase {
  Byte code;
  Byte every_row;  // the value of each row of the glyph
};

// Block and blank have fixed pictures in every font; they sit at other places
// in the console fonts than in code page 437, so this checks the mapping.
TEST(RomFont, FixedGlyphsThroughTheUnicodeTable) {
  const GlyphCase cases[] = {{0xDB, 0xFF}, {0x20, 0x00}, {0x00, 0x00}, {0xFF, 0x00}};
  for (int height : {8, 14, 16}) {
    for (const GlyphCase& c : cases) {
      const Byte* g = rom_glyph(height, c.code);
      for (int r = 0; r < height; ++r) EXPECT_EQ(g[r], c.every_row) << height << " " << int(c.code) << " " << r;
    }
  }
}

TEST(RomFont, LettersHaveDistinctPictures) {
  for (int height : {8, 14, 16}) {
    const Byte* a = rom_glyph(height, 'A');
    const Byte* b = rom_glyph(height, 'B');
    const Byte* ae = rom_glyph(height, 0x8E);  // A with diaeresis
    EXPECT_NE(std::memcmp(a, b, height), 0);
    EXPECT_NE(std::memcmp(a, ae, height), 0);
    int lit = 0;
    for (int r = 0; r < height; ++r) lit += a[r] != 0;
    EXPECT_GE(lit, height / 2);
  }
}

TEST(CodePage437, TableInvariants) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437_unicode[b], b);
  EXPECT_EQ(cp437_unicode[0x81], 0x00FC);
  EXPECT_EQ(cp437_unicode[0xB0], 0x2591);
  EXPECT_EQ(cp437_unicode[0xE1], 0x00DF);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(cp437_from_unicode(cp437_unicode[b]), b) << b;
  EXPECT_EQ(cp437_from_unicode(0x20AC), -1);  // the euro sign came later
}

}  // namespace
}  // namespace ranfold::host
