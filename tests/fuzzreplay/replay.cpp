// Every input the fuzzers ever found a fault with, and every seed, run
// through the harnesses' own code in the ordinary test build: a finding
// stays mended once it is mended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/testfiles.h"

#define HARNESS(name) int fuzz_##name(const std::uint8_t* data, std::size_t size);
HARNESS(readhead)
HARNESS(tiff)
HARNESS(d1decode)
HARNESS(decode)
HARNESS(lng)
HARNESS(companion)
HARNESS(pcx)
HARNESS(param)
HARNESS(export)
HARNESS(decode_diff)
HARNESS(coding_diff)
#undef HARNESS

namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Harness {
  const char* name;
  Entry run;
};

const Harness harnesses[] = {
    {"readhead", fuzz_readhead}, {"tiff", fuzz_tiff},   {"d1decode", fuzz_d1decode},
    {"decode", fuzz_decode},     {"lng", fuzz_lng},     {"companion", fuzz_companion},
    {"pcx", fuzz_pcx},           {"param", fuzz_param}, {"export", fuzz_export},
    {"decode_diff", fuzz_decode_diff}, {"coding_diff", fuzz_coding_diff},
};

// The seeds once per run, from the program that makes them for the fuzzers;
// removed when the run ends.
const fs::path& seeds() {
  static ::ranfold::testing::TempDir tmp;
  static fs::path dir = [] {
    fs::path d = tmp.root() / "seeds";
    std::string cmd = std::string(RANFOLD_BIN_DIR "/mkseeds ") + d.string() + " " +
                      RANFOLD_BIN_DIR "/RANFOLD.LNG";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return d;
  }();
  return dir;
}

std::vector<fs::path> inputs(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

class Replay : public ::testing::TestWithParam<Harness> {};

TEST_P(Replay, FindingsAndSeedsRunSound) {
  const Harness& h = GetParam();
  fs::path regress = fs::path(RANFOLD_SOURCE_DIR) / "fuzz" / "regressions" / h.name;
  std::vector<fs::path> all = inputs(regress);
  std::vector<fs::path> made = inputs(seeds() / h.name);
  EXPECT_FALSE(made.empty()) << "no seeds for " << h.name;
  all.insert(all.end(), made.begin(), made.end());
  for (const fs::path& p : all) {
    SCOPED_TRACE(p.string());
    ranfold::fixture::Bytes b = ranfold::fixture::read_file(p);
    EXPECT_EQ(h.run(b.data(), b.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, Replay, ::testing::ValuesIn(harnesses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
