// The whole program in this process: whichever step a run ends at, what was
// set up before it has been released when it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/faxhead.h"
#include "driver/viewer.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"
#include "host/keys.h"
#include "host/memory.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "system/workbuf.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

std::string run_main(std::vector<std::string> args, const char* keys, int status) {
  host::set_key_script(keys);
  args.insert(args.begin(), "ranfold");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ranfold_main(static_cast<int>(args.size()), argv.data()), status) << args.size();
  ::testing::internal::GetCapturedStderr();
  return ::testing::internal::GetCapturedStdout();
}

// The scan-line store is the run's own; what it took of the heap is given
// back when the run ends.
void expect_released(const std::string& name, std::size_t heapbefore, std::size_t blocksbefore) {
  EXPECT_EQ(getLng(0), nullptr) << name << ": language file";
  EXPECT_EQ(host::heap_in_use(), heapbefore) << name << ": scan-line store";
  EXPECT_EQ(host::heap_blocks(), blocksbefore) << name << ": scan-line store";
  EXPECT_EQ(faxbuf, nullptr) << name << ": coded-data buffer";
  // The run's viewer, with the document on view that owns the fax file and
  // the page table's texts, is gone.
  EXPECT_EQ(onview, nullptr) << name << ": viewer and fax document";
  EXPECT_EQ(screenmode, FALSE) << name << ": graphics screen";
}

TEST(StartupOrder, EveryRunReleasesWhatItSetUp) {
  testing::TempDir dir;
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::FINE);
  std::string fax = dir.path() + "/two.g3";
  fixture::write_file(fax, fixture::bare_stream({fixture::t4encode(page), fixture::t4encode(page)}));
  struct {
    const char* name;
    std::vector<std::string> args;
    const char* keys;
    int status;
  } cases[] = {
      {"no file", {}, "", 2},
      {"help", {"--help"}, "", 0},
      {"version", {"--version"}, "", 0},
      {"bad option", {"FAX", "-XYZ"}, "", 2},
      {"bad long option", {"--bogus", "FAX"}, "", 2},
      {"missing fax", {dir.path() + "/none"}, "", 1},
      {"viewed and left", {fax, "/SIL"}, "wait:1 Esc", 0},
      {"second page, then left", {fax, "/SIL", "/INV"}, "+ wait:1 F10", 0},
      {"script spent", {fax, "/SIL"}, "", 0},
  };
  for (const auto& c : cases) {
    std::size_t heap = host::heap_in_use(), blocks = host::heap_blocks();
    std::string out = run_main(c.args, c.keys, c.status);
    EXPECT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << c.name << ": " << out;
    expect_released(c.name, heap, blocks);
  }
}

}  // namespace
}  // namespace ranfold
