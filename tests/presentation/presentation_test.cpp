// The display layer with a recording backend in place of a window: what it
// hands over on mode sets, presents, titles and tones. The backend stands in
// for the terminal presentation, so the choice by RANFOLD_VIDEO is covered
// too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/console.h"
#include "host/keys.h"
#include "host/romfont.h"
#include "host/video.h"

namespace ranfold::host {
namespace {

struct Record {
  std::vector<std::string> calls;
  int first = -1, last = -1;
  std::vector<Byte> frame;
  std::string title;
  bool closed = false;
  Word key_on_pump = 0;  // given once by the next pump, as a lone Esc is
};
Record rec;

class Recorder final : public Backend {
 public:
  void open(int w, int h) override {
    rec.calls.push_back("open " + std::to_string(w) + "x" + std::to_string(h));
    height = h;
  }
  void close() override { rec.calls.push_back("close"); }
  void present(const Byte* frame, int first, int last) override {
    rec.calls.push_back("present");
    rec.first = first;
    rec.last = last;
    rec.frame.assign(frame, frame + height * 80);
  }
  void pump() override {
    if (rec.key_on_pump != 0) push_key(rec.key_on_pump);
    rec.key_on_pump = 0;
  }
  void wait(int) override { rec.calls.push_back("wait"); }
  void sound(int herz) override { rec.calls.push_back("sound " + std::to_string(herz)); }
  void nosound() override { rec.calls.push_back("nosound"); }
  void title(const char* text) override { rec.title = text; }
  bool closed() const override { return rec.closed; }

 private:
  int height = 0;
};

std::unique_ptr<Backend> make_recorder() { return std::make_unique<Recorder>(); }

// Before any test runs: this process presents through the recorder, and its
// BIOS answers as a CGA.
class UseRecorder : public testing::Environment {
 public:
  void SetUp() override {
    setenv("RANFOLD_ADAPTER", "cga", 1);
    setenv("RANFOLD_VIDEO", "tty", 1);
    register_backend(Presentation::TTY, &make_recorder);
  }
};
testing::Environment* const recorder = testing::AddGlobalTestEnvironment(new UseRecorder);

class Display : public testing::Test {
 protected:
  void SetUp() override { presentation(); }  // the backend starts
  void TearDown() override { bios_set_mode(3); }
};

TEST_F(Display, ChosenByTheVariable) { EXPECT_EQ(presentation(), Presentation::TTY); }

TEST_F(Display, AdapterChosenByTheVariable) {
  EXPECT_EQ(adapter(), Adapter::CGA);
  EXPECT_EQ(bios_ega_info(), 0x10);
  EXPECT_EQ(bios_font_height(), 8);
}

TEST_F(Display, GraphicsModesOpenAndTextModesClose) {
  rec = {};
  bios_set_mode(0x0F);
  bios_set_mode(0x06);
  textmode(3);
  ASSERT_EQ(rec.calls.size(), 5u);
  EXPECT_EQ(rec.calls[0], "open 640x350");
  EXPECT_EQ(rec.calls[1], "present");
  EXPECT_EQ(rec.calls[2], "open 640x200");
  EXPECT_EQ(rec.calls[3], "present");
  EXPECT_EQ(rec.calls[4], "close");
}

TEST_F(Display, OnlyChangedRowsArePresentedWhenWaiting) {
  bios_set_mode(0x11);
  EXPECT_EQ(rec.first, 0);
  EXPECT_EQ(rec.last, 479);
  rec = {};
  display_pump(true);
  EXPECT_TRUE(rec.calls.empty());  // nothing changed
  Byte* mem = video_memory(0xA000);
  mem[100 * 80 + 3] = 0x81;
  mem[102 * 80 + 79] = 0x01;
  display_pump(true);
  ASSERT_EQ(rec.calls.size(), 1u);
  ASSERT_EQ(rec.frame.size(), 480u * 80);
  EXPECT_EQ(rec.first, 100);
  EXPECT_EQ(rec.last, 102);
  EXPECT_EQ(rec.frame[100 * 80 + 3], 0x81);
  EXPECT_EQ(rec.frame[102 * 80 + 79], 0x01);
}

// The clock of the display, moved by the tests alone.
std::chrono::steady_clock::time_point fake_now;
std::chrono::steady_clock::time_point fake_clock() { return fake_now; }

// While the program works (a page being decoded) it only asks now and then
// whether a key came; the frame follows once 20 ms have passed since the last.
TEST_F(Display, WhileWorkingPresentedEveryTwentyMilliseconds) {
  using std::chrono::milliseconds;
  display_use_clock(fake_clock);
  bios_set_mode(0x11);
  Byte* mem = video_memory(0xA000);
  for (int round = 0; round < 3; ++round) {
    rec = {};
    display_pump(true);
    mem[(200 + round) * 80] = static_cast<Byte>(0x80 >> round);
    display_pump(false);
    fake_now += milliseconds(19);
    display_pump(false);
    EXPECT_TRUE(rec.calls.empty()) << round;
    fake_now += milliseconds(1);
    display_pump(false);
    ASSERT_EQ(rec.calls.size(), 1u) << round;
    EXPECT_EQ(rec.first, 200 + round);
    EXPECT_EQ(rec.last, 200 + round);
    EXPECT_EQ(rec.frame[(200 + round) * 80], 0x80 >> round);
  }
  display_use_clock(nullptr);
}

// A key that the presentation gives while the frame is presented (a lone
// Esc whose time ran out) is taken at once: no wait for more input first.
TEST_F(Display, KeyGivenWhilePresentingIsNotWaitedFor) {
  bios_set_mode(0x11);
  rec = {};
  rec.key_on_pump = ESCKEY;
  key_idle();
  key_wait(60000, 50);
  EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "wait"), 0);
  ASSERT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0x1B);
}

TEST_F(Display, CgaFrameJoinsTheBanks) {
  bios_set_mode(0x06);
  rec = {};
  video_memory(0xB800)[8192 + 80 + 5] = 0x3C;  // odd bank, second row there: frame row 3
  display_pump(true);
  ASSERT_EQ(rec.frame.size(), 200u * 80);
  EXPECT_EQ(rec.first, 3);
  EXPECT_EQ(rec.last, 3);
  EXPECT_EQ(rec.frame[3 * 80 + 5], 0x3C);
}

TEST_F(Display, StatusTextReachesThePresentation) {
  bios_set_mode(0x11);
  rec = {};
  set_directvideo(0);
  console_write("\rOK\r");
  set_directvideo(1);
  display_pump(true);
  ASSERT_EQ(rec.calls.size(), 1u);
  ASSERT_EQ(rec.frame.size(), 480u * 80);
  EXPECT_LE(rec.last, 15);  // within the status row
  const Byte* glyph = rom_glyph(16, 'O');
  for (int r = 0; r < 16; ++r) EXPECT_EQ(rec.frame[r * 80], glyph[r]) << r;
}

TEST_F(Display, NoPresentInTextMode) {
  textmode(3);
  rec = {};
  display_pump(true);
  display_pump(false);
  EXPECT_TRUE(rec.calls.empty());
}

struct TitleCase {
  const char* name;
  const char* title;
};

TEST_F(Display, TitleNamesTheFaxFile) {
  const TitleCase cases[] = {
      {"LETTER.ZFX", "Ranfold - LETTER.ZFX"},
      {"/var/spool/fax/in/FAX0001.TIF", "Ranfold - FAX0001.TIF"},
      {"", "Ranfold"},
      {nullptr, "Ranfold"},
  };
  for (const TitleCase& c : cases) {
    display_set_title(c.name);
    EXPECT_EQ(rec.title, c.title);
  }
}

TEST_F(Display, TheSpeakerIsThePresentations) {
  rec = {};
  sound(3520);
  nosound();
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0], "sound 3520");
  EXPECT_EQ(rec.calls[1], "nosound");
}

TEST_F(Display, ClosedComesFromTheBackend) {
  rec.closed = false;
  EXPECT_FALSE(display_closed());
  rec.closed = true;
  EXPECT_TRUE(display_closed());
  rec.closed = false;
}

}  // namespace
}  // namespace ranfold::host
