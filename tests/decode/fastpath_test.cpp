// The decoder that takes several bits at a time against the walk of the code
// trees one bit at a time: on every stream both must leave the same lines,
// lengths, file positions, flags and page table behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/corpus.h"
#include "fixture/decodetrace.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::Resolution;
using fixture::Trace;
using fixture::TraceOptions;

using testing::TempDir;

struct Stream {
  std::string name;
  Bytes data;
  TraceOptions opt;
};

// Both decoders over one stream, both ways of driving them; the first entry
// that differs is shown.
void expectsame(const TempDir& dir, const Stream& s) {
  std::string path = dir.path("in.g3");
  Trace fast = fixture::linetrace(path, s.data, s.opt, false);
  Trace serial = fixture::linetrace(path, s.data, s.opt, true);
  long at = fixture::firstdifference(fast, serial);
  ASSERT_EQ(at, -1) << s.name << ", line walk, entry " << at << ":\n fast   "
                    << (at < static_cast<long>(fast.size()) ? fast[at] : "(none)") << "\n serial "
                    << (at < static_cast<long>(serial.size()) ? serial[at] : "(none)");
  fast = fixture::pagetrace(path, s.data, s.opt, false);
  serial = fixture::pagetrace(path, s.data, s.opt, true);
  at = fixture::firstdifference(fast, serial);
  ASSERT_EQ(at, -1) << s.name << ", pages, entry " << at << ":\n fast   "
                    << (at < static_cast<long>(fast.size()) ? fast[at] : "(none)") << "\n serial "
                    << (at < static_cast<long>(serial.size()) ? serial[at] : "(none)");
  ASSERT_GT(fast.size(), 0u);
}

std::vector<fixture::Bitmap> somepages() {
  return {fixture::letterpage(Resolution::FINE, 3), fixture::formpage(Resolution::NORMAL),
          fixture::darkpage(Resolution::FINE), fixture::darkpage(Resolution::NORMAL)};
}

TEST(FastDecoder, SameAsTheTreeWalkOnEveryCodingOfThePages) {
  struct Coding {
    const char* name;
    fixture::FillMode fill;
    int bits;
    bool msbfirst;
  } const codings[] = {
      {"no fill", fixture::FillMode::NONE, 0, false},
      {"aligned EOLs", fixture::FillMode::ALIGN, 0, false},
      {"one fill bit", fixture::FillMode::ZEROS, 1, false},
      {"7 fill bits", fixture::FillMode::ZEROS, 7, false},
      {"61 fill bits", fixture::FillMode::ZEROS, 61, false},
      {"aligned, stored MSB first", fixture::FillMode::ALIGN, 0, true},
  };
  TempDir dir;
  std::vector<fixture::Bitmap> pages = somepages();
  for (const Coding& c : codings) {
    fixture::EncodeOptions eo;
    eo.fill = c.fill;
    eo.fillbits = c.bits;
    eo.msbfirst = c.msbfirst;
    Stream s{c.name, fixture::t4encode(pages, eo), {}};
    s.opt.revbitord = c.msbfirst;
    expectsame(dir, s);
    s.name += ", inverted, cut into pieces";
    s.opt.inverse = true;
    s.opt.maxscanread = 700;
    expectsame(dir, s);
  }
}

// A page end at every kind of place: inside a line, on a block boundary,
// inside the last bytes of a block; and pieces that start inside a line.
TEST(FastDecoder, SameAsTheTreeWalkWherePagesStartAndEndAnywhere) {
  TempDir dir;
  Bytes data = fixture::t4encode(somepages());
  std::mt19937 rng(7);
  std::vector<DWord> ends = {1, 2, 7, 8, 9, 16383, 16384, 16385, 16390, 32768 - 3, 32768};
  for (int i = 0; i < 16; ++i) ends.push_back(static_cast<DWord>(rng() % data.size()) + 1);
  for (DWord end : ends) {
    Stream s{"page end " + std::to_string(end), data, {}};
    s.opt.pageend = end;
    expectsame(dir, s);
  }
  for (int i = 0; i < 12; ++i) {
    DWord start = static_cast<DWord>(rng() % data.size());
    Stream s{"page start " + std::to_string(start), data, {}};
    s.opt.pagestart = start;
    s.opt.pageend = start + 1 + static_cast<DWord>(rng() % 40000);
    expectsame(dir, s);
  }
}

TEST(FastDecoder, SameAsTheTreeWalkOnDamagedAndTruncatedStreams) {
  TempDir dir;
  Bytes good = fixture::t4encode(somepages());
  std::mt19937 rng(11);
  for (int i = 0; i < 12; ++i) {
    Bytes d = good;
    int flips = 1 + i * 40;
    for (int k = 0; k < flips; ++k) d[rng() % d.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    expectsame(dir, {std::to_string(flips) + " flipped bits", d, {}});
  }
  for (int i = 0; i < 12; ++i) {
    std::size_t n = rng() % good.size();
    expectsame(dir, {"cut after " + std::to_string(n) + " bytes", Bytes(good.begin(), good.begin() + static_cast<long>(n)), {}});
  }
}

// Streams no encoder writes: the three links back to the root, long fill,
// zero and one bytes across block boundaries, noise.
TEST(FastDecoder, SameAsTheTreeWalkOnStreamsNoEncoderWrites) {
  TempDir dir;
  auto repeat = [](const std::string& bits, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += bits;
    return s;
  };
  const std::string EOL = "000000000001";
  std::vector<Stream> streams = {
      {"empty", {}, {}},
      {"zero bytes", Bytes(40000, 0x00), {}},
      {"one bytes", Bytes(40000, 0xFF), {}},
      {"eight 0 bits then 1", fixture::packbits(repeat("000000001" + fixture::runbits(false, 5), 9000)), {}},
      {"nine 0 bits then 1", fixture::packbits(repeat("0000000001" "10" "11", 9000)), {}},
      {"ten 0 bits then 1", fixture::packbits(repeat("00000000001" + EOL, 9000)), {}},
      {"fill across a block", fixture::packbits(EOL + fixture::linebits({5, 1723}) + repeat("0", 16384 * 8 + 3) + EOL +
                                                fixture::linebits({1728}) + repeat(EOL, 6)),
       {}},
      {"extended make-up runs", fixture::packbits(repeat(EOL + repeat("000000011111", 30) + "00110101", 600)), {}},
  };
  std::mt19937 rng(5);
  for (int i = 0; i < 6; ++i) {
    Bytes noise(20000 + rng() % 20000);
    // Noise thick with zero bits, so that EOLs and fill occur in it.
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng() & rng() & rng());
    streams.push_back({"noise " + std::to_string(i), noise, {}});
  }
  for (const Stream& s : streams) expectsame(dir, s);
}

// Pages coded by the peers' encoders.
TEST(FastDecoder, SameAsTheTreeWalkOnPeerStreams) {
  struct Peer {
    const char* name;
    const char* cmd;  // from in.pbm to out.g3
    bool msbfirst;
  } const peers[] = {
      {"pbmtog3", "pbmtog3 -reversebits in.pbm > out.g3", false},
      {"pbmtog3, MSB first", "pbmtog3 in.pbm > out.g3", true},
      {"pbm2g3", "pbm2g3 -r in.pbm > out.g3", false},
      {"pbm2g3, aligned", "pbm2g3 -a -r in.pbm > out.g3", false},
      {"efix", "efix -i pbm -o fax in.pbm > out.g3", true},
  };
  TempDir dir;
  for (const fixture::Bitmap& page : somepages()) {
    ASSERT_TRUE(fixture::writepbm(dir.path("in.pbm"), page));
    for (const Peer& p : peers) {
      std::string cmd = "cd " + dir.path() + " && ulimit -t 60 && timeout 600 sh -c '" + p.cmd + "' 2>/dev/null";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << p.cmd;
      Stream s{p.name, fixture::read_file(dir.path("out.g3")), {}};
      ASSERT_GT(s.data.size(), 1000u) << p.name;
      s.opt.revbitord = p.msbfirst;
      expectsame(dir, s);
    }
  }
}

// The benchmark's pages, so that what is measured is what is checked.
TEST(FastDecoder, SameAsTheTreeWalkOnTheBenchmarkPages) {
  TempDir dir;
  std::vector<fixture::CorpusPage> pages;
  for (int i = 0; i < 12; ++i) pages.push_back(fixture::corpuspage(i));
  expectsame(dir, {"corpus", fixture::corpus_stream(pages), {}});
}

}  // namespace
}  // namespace ranfold
