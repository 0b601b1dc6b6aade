// The speaker's square wave: its pitch, and a tone as long as it was held
// whatever the audio blocks.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/tone.h"

namespace ranfold::host {
namespace {

int sign_changes(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0;
  return n;
}

long sounding(const std::vector<std::int16_t>& s) {
  long n = 0;
  for (std::int16_t v : s) n += v != 0;
  return n;
}

TEST(Tone, PitchOfTheBeep) {
  Tone t;
  t.start(3520);
  std::vector<std::int16_t> s(44100);  // one second
  t.render(s.data(), static_cast<int>(s.size()));
  EXPECT_NEAR(sign_changes(s), 2 * 3520, 2);
  EXPECT_EQ(sounding(s), 44100);
}

struct HeldCase {
  long held;       // samples of time the tone was held
  int blocks[3];   // audio blocks rendered before, between and after
  long sounding;
};

TEST(Tone, LastsAsLongAsItWasHeld) {
  // 5 ms at 44.1 kHz are 220 samples.
  const HeldCase cases[] = {
      {220, {0, 0, 1024}, 220},      // stopped before the first block
      {220, {256, 0, 1024}, 256},    // a whole block had already gone
      {220, {100, 0, 1024}, 220},
      {0, {0, 0, 512}, 0},
      {1000, {300, 300, 1024}, 1000},
  };
  for (const HeldCase& c : cases) {
    Tone t;
    t.start(3520);
    std::vector<std::int16_t> s(c.blocks[0] + c.blocks[1] + c.blocks[2]);
    t.render(s.data(), c.blocks[0]);
    t.stop(c.held);
    t.render(s.data() + c.blocks[0], c.blocks[1] + c.blocks[2]);
    EXPECT_EQ(sounding(s), c.sounding) << c.held << " " << c.blocks[0];
  }
}

TEST(Tone, SilentWithoutATone) {
  Tone t;
  std::vector<std::int16_t> s(512, 7);
  t.render(s.data(), 512);
  EXPECT_EQ(sounding(s), 0);
  t.start(0);
  t.render(s.data(), 512);
  EXPECT_EQ(sounding(s), 0);
  t.stop(100);
  t.render(s.data(), 512);
  EXPECT_EQ(sounding(s), 0);
}

}  // namespace
}  // namespace ranfold::host
