// The picture every format writes takes damaged and skipped lines exactly as
// the viewer's PCX writer does: the writer's own output is the judge.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "export/picture.h"
#include "pcx/fax2pcx.h"
#include "system/options.h"

namespace ranfold::exporter {
namespace {

using Rows = std::vector<std::vector<Byte>>;

// The rows of a PCX body (header left out), run-length decoded.
Rows unpcx(const Byte* p, const Byte* end) {
  Rows rows;
  std::vector<Byte> row;
  while (p < end) {
    int n = 1;
    Byte c = *p++;
    if (c >= 0xC0 && p < end) {
      n = c - 0xC0;
      c = *p++;
    }
    for (int i = 0; i < n; ++i) {
      row.push_back(c);
      if (row.size() == SCANBYTES) {
        rows.push_back(row);
        row.clear();
      }
    }
  }
  return rows;
}

Rows rows_of(const Picture& pic) {
  Rows rows;
  for (int r = 0; r < pic.height; ++r) rows.emplace_back(pic.row(r), pic.row(r) + SCANBYTES);
  return rows;
}

struct Page {
  std::vector<std::vector<Byte>> lines;
  std::vector<ScanRef> refs;
  std::vector<Byte> marks;
};

// Lines of runs of a few byte values, so the code stays short; some damaged,
// some of them at the top of the page.
Page makepage(int n, unsigned seed) {
  std::mt19937 rng(seed);
  Page pg;
  pg.lines.resize(n);
  for (int i = 0; i < n; ++i) {
    pg.lines[i].assign(SCANBYTES, static_cast<Byte>(rng()));
    for (int k = 0; k < 4; ++k) pg.lines[i][rng() % SCANBYTES] = static_cast<Byte>(rng());
    pg.marks.push_back(i < 2 || rng() % 3 == 0 ? static_cast<Byte>(1 + rng() % 255) : 0);
  }
  for (auto& l : pg.lines) pg.refs.push_back(l.data());
  pg.refs.push_back(nullptr);
  return pg;
}

TEST(Picture, MatchesThePcxWriterInEveryMode) {
  static Byte buf[16384];
  for (Word mode : {0, 1, 2, 3, 10}) {
    for (bool skip : {false, true}) {
      for (bool inv : {false, true}) {
        for (int n : {1, 2, 5, 30}) {
          SCOPED_TRACE(::testing::Message() << "mode " << mode << " skip " << skip << " inverse " << inv
                                            << " lines " << n);
          Page pg = makepage(n, mode * 100 + n + (skip ? 7 : 0));
          options.displaybad = mode;
          options.inverse = inv ? TRUE : FALSE;
          PcxWriter w;
          w.step = skip ? 2 : 1;
          pcxinit(w, static_cast<Word>(skip ? (n + 1) / 2 : n), buf);
          for (int i = 0; i < n; ++i) pcxout(w, pg.refs[i], pg.marks[i] != 0 ? TRUE : FALSE);
          Rows want = unpcx(buf + 128, w.outbufp);
          Picture pic = take_picture(pg.refs.data(), pg.marks.data(), static_cast<Word>(n), mode, skip,
                                     inv, true);
          EXPECT_EQ(rows_of(pic), want);
          EXPECT_EQ(pic.height, static_cast<int>(want.size()));
        }
      }
    }
  }
  options.displaybad = 3;
  options.inverse = FALSE;
}

TEST(Picture, ResolutionFollowsThePageAndTheSkipping) {
  Page pg = makepage(3, 1);
  struct { bool fine, skip; int ydpi, height; } cases[] = {
      {true, false, 196, 3}, {true, true, 98, 2}, {false, false, 98, 3}};
  for (auto c : cases) {
    Picture p = take_picture(pg.refs.data(), pg.marks.data(), 3, 1, c.skip, false, c.fine);
    EXPECT_EQ(p.xdpi, 204);
    EXPECT_EQ(p.ydpi, c.ydpi);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.width, SCANPIXELS);
  }
}

TEST(Picture, DamagedLinesAtTheTopRepeatAWhiteLine) {
  std::vector<Byte> grey(SCANBYTES, 0x5A);
  ScanRef refs[] = {grey.data(), grey.data(), grey.data(), grey.data()};
  Byte marks[] = {255, 1, 2, 3};
  for (bool inv : {false, true}) {
    Picture p = take_picture(refs, marks, 4, 3, false, inv, false);
    Byte white = inv ? 0x00 : 0xFF;
    // Line 0 stands in for the last good line, so lines 0 to 2 repeat it.
    EXPECT_EQ(p.row(0)[0], white);
    EXPECT_EQ(p.row(2)[100], white);
    EXPECT_EQ(p.row(3)[0], 0x5A) << "three lines below line 0 a damaged line shows as decoded";
  }
}

}  // namespace
}  // namespace ranfold::exporter
