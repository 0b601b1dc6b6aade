// Real coded pages from the project's encoder in every container: the table
// must point at exactly the bytes that were put in, and libtiff must read the
// TIFF files the fixture writer makes as the pictures they came from.
#include <cstdio>
#include <cstring>

#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::testing {
namespace {

using namespace fixture;

Bitmap smallpage(unsigned seed, int rows) {
  Bitmap b(SCANPIXELS, rows);
  drawtext(b, 40 + 10 * static_cast<int>(seed), 10, "PAGE " + std::to_string(seed), 4, 4);
  b.fill(0, rows - 8, SCANPIXELS, 3);
  return b;
}

class RoundTrip : public Reader {
 protected:
  void SetUp() override {
    Reader::SetUp();
    for (unsigned i = 0; i < 3; ++i) {
      bitmaps.push_back(smallpage(i + 1, 60 + 20 * static_cast<int>(i)));
      coded.push_back(t4encode(bitmaps.back()));
    }
  }
  // Bytes pagepos .. pageend of page i, from the file as written.
  Bytes pagebytes(const Bytes& file, int i) {
    return Bytes(file.begin() + ptab[i].pagepos, file.begin() + ptab[i].pageend);
  }
  std::vector<Bitmap> bitmaps;
  std::vector<Bytes> coded;
};

TEST_F(RoundTrip, EveryContainerPointsAtItsPages) {
  std::vector<SfaxPage> sp;
  for (const Bytes& c : coded) sp.push_back({c, false});
  std::vector<FaxTags> tags(3);
  const std::pair<const char*, Bytes> files[] = {
      {"QLIIFAX/l", qfax_file(coded)},
      {"SF-MAIL/l", sfax_file(sp)},
      {"KORVEL/l", korvel_file(coded, tags).bytes},
      {"TIFF-F/l", fax_tiff_file(coded, tags).bytes},
  };
  for (const auto& [label, file] : files) {
    SCOPED_TRACE(label);
    EXPECT_EQ(open(file), label);
    ASSERT_EQ(maxpages, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(pagebytes(file, i), coded[i - 1]) << "page " << i;
  }
}

TEST_F(RoundTrip, StreamsStartWhereThePagesStart) {
  const std::pair<const char*, Bytes> files[] = {
      {"ZFax/l", zfax_file(coded)},
      {"Unknown", bare_stream(coded)},
  };
  for (const auto& [label, file] : files) {
    EXPECT_EQ(open(file), label);
    Bytes rest(file.begin() + ptab[1].pagepos, file.end());
    EXPECT_EQ(rest, bare_stream(coded)) << label;
  }
}

// libtiff decodes the coded data inside the fixture's TIFF back into the
// same pictures, so the writer's directories are what TIFF readers expect.
TEST_F(RoundTrip, LibtiffReadsTheFixturesTiff) {
  std::vector<TiffPage> pages;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    TiffPage p;
    p.data = coded[i];
    p.entries = fax_entries({.fine = i > 0, .imagelength = std::uint32_t(bitmaps[i].height)});
    pages.push_back(p);
  }
  fs::path tif = put(tiff_file(pages).bytes, "ours.tif");
  for (std::size_t i = 0; i < coded.size(); ++i) {
    fs::path pbm = dir / ("page" + std::to_string(i) + ".pbm");
    std::string cmd = "tiffcp -c none '" + tif.string() + "," + std::to_string(i) + "' '" + dir.string() +
                      "/plain.tif' && tifftopnm '" + dir.string() + "/plain.tif' > '" + pbm.string() + "'";
    ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
    EXPECT_TRUE(readpbm(pbm.string()) == bitmaps[i]) << "page " << i;
  }
  EXPECT_STREQ(readhead(tif.c_str()), "TIFF-F/h");
  EXPECT_EQ(ptab[1].lines, bitmaps[0].height);
  EXPECT_EQ(ptab[1].high, 0);
  EXPECT_EQ(ptab[2].high, 1);
}

}  // namespace
}  // namespace ranfold::testing

namespace ranfold::testing {
namespace {

using namespace fixture;

// Every byte of a header may be anything: the table stays inside its 101
// entries, every position inside the file, every text inside 20 characters.
void expect_sound_table(FaxFile& doc) {
  ASSERT_LE(doc.maxpages, MAXFAXPAGES);
  for (const PageRec& r : doc.ptab) {
    EXPECT_LE(r.pagepos, doc.faxsize);
    EXPECT_LE(r.pageend, doc.faxsize);
    if (r.faxid) {
      EXPECT_LE(std::strlen(r.faxid), 20u);
    }
    if (r.datetime) {
      EXPECT_LE(std::strlen(r.datetime), 20u);
    }
  }
}

TEST_F(Reader, DamagedHeadersKeepTheTableSound) {
  const Bytes page = payload(700);
  std::vector<TiffPage> tp(3);
  for (TiffPage& p : tp) {
    p.data = page;
    p.entries = fax_entries({.documentname = "SENDER", .datetime = "1997:03:05 14:30:00"});
  }
  const Bytes seeds[] = {zfax_file({page}), qfax_file({page, page}), sfax_file({{page}, {page, true}}),
                         korvel_file({page, page}, {}).bytes, tiff_file(tp).bytes};
  const std::uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x54, 0x63};
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (const Bytes& seed : seeds) {
    for (int round = 0; round < 150; ++round) {
      Bytes f = seed;
      int changes = 1 + static_cast<int>(next() >> 28);
      for (int k = 0; k < changes; ++k) {
        std::size_t at = (next() >> 8) % f.size();
        f[at] = values[(next() >> 12) % sizeof values];
      }
      if (round % 10 == 9) f.resize((next() >> 8) % f.size());
      ASSERT_NE(open(f), "(none)");
      expect_sound_table(doc);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace ranfold::testing
