// The list of a big folder of faxes: how soon its first screen is there,
// how soon the whole list, and what measuring the quality of each fax costs.
// Usage: bench_inbox [COUNT [FOLDER]]   (default 10000 copies of the samples
// in a folder of its own under /tmp, removed at the end; a FOLDER given is
// filled when empty and kept).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "desk/inbox.h"

namespace fs = std::filesystem;
using ranfold::desk::Inbox;

namespace {

constexpr const char* SAMPLES[] = {"MEMO.GR3", "LETTER.ZFX", "FORM.QFX", "LONG.TIF", "NOISY.SFX", "REPORT.K01"};
constexpr int FIRSTSCREEN = 23;  // the rows of faxes a screen of 25 text rows shows
constexpr int MEASURED = 300;    // faxes decoded whole for their quality

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void fill(const fs::path& folder, int count) {
  fs::create_directories(folder);
  if (!fs::is_empty(folder)) return;
  fs::path samples = fs::path(RANFOLD_SOURCE_DIR) / "samples";
  for (int i = 0; i < count; ++i) {
    const char* s = SAMPLES[i % std::size(SAMPLES)];
    fs::copy_file(samples / s, folder / (std::to_string(i) + "_" + s));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  bool own = argc <= 2;
  fs::path folder = own ? fs::temp_directory_path() / ("ranfold-inbox-bench-" + std::to_string(::getpid())) : fs::path(argv[2]);
  fill(folder, count);

  auto t0 = std::chrono::steady_clock::now();
  Inbox box(folder.string(), "", {});
  std::string problem;
  if (!box.open(problem)) {
    std::fprintf(stderr, "bench_inbox: %s\n", problem.c_str());
    return 1;
  }
  double listed = since(t0);
  while (!box.examined() && static_cast<int>(box.faxes().size()) < FIRSTSCREEN) box.examine(32);
  double first = since(t0);
  while (!box.examined()) box.examine(256);
  double full = since(t0);
  auto t1 = std::chrono::steady_clock::now();
  int measured = box.measure(MEASURED);
  double quality = since(t1);

  std::printf("folder of %zu faxes\n", box.faxes().size());
  std::printf("listed (names and identities):  %9.1f ms\n", listed);
  std::printf("first screen (%d rows):         %9.1f ms\n", FIRSTSCREEN, first);
  std::printf("full list (every header read):  %9.1f ms\n", full);
  std::printf("quality, per fax decoded whole: %9.2f ms (%d faxes)\n", measured > 0 ? quality / measured : 0.0, measured);
  if (own) fs::remove_all(folder);
  return 0;
}
