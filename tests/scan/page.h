// A page in the store for the tests: lines of seeded noise, some of them
// marked bad, stored through writescan as the decoder stores them, and the
// marks the store must give them, worked out here from the bad flags alone.
#pragma once
#include <cstring>
#include <random>
#include <vector>

#include "driver/viewer.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "video/faxvinit.h"

namespace ranfold::test {

using Line = std::vector<Byte>;

inline Line noiseline(std::mt19937& rng) {
  Line l(SCANBYTES);
  for (Byte& b : l) b = static_cast<Byte>(rng());
  return l;
}

// The marks of a page whose lines decoded well or badly as `bad` says.
inline std::vector<Byte> expectedmarks(const std::vector<bool>& bad) {
  std::vector<Byte> m(bad.size());
  unsigned good = 0;
  for (unsigned i = 0; i < bad.size(); ++i) {
    if (!bad[i]) {
      good = i;
      m[i] = 0;
    } else {
      m[i] = i <= good ? 255 : i - good < 255 ? static_cast<Byte>(i - good) : 255;
    }
  }
  return m;
}

// Stores `page` from line 0 on, as a page decode does.
inline void storepage(const std::vector<Line>& page, const std::vector<bool>& bad) {
  lines = 0;
  goodline = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    Line l = page[i];
    if (!writescan(l.data(), bad[i] ? TRUE : FALSE)) return;
    ++lines;
  }
}

inline void fillswaptab() {
  for (int v = 0; v < 256; ++v) {
    int r = 0;
    for (int b = 0; b < 8; ++b) r |= (v >> b & 1) << (7 - b);
    swaptab[v] = static_cast<Byte>(r);
  }
}

}  // namespace ranfold::test
