// Any bytes as a coded stream, decoded twice: with the walk of the code trees
// one bit at a time and with the decoder that takes several bits at a time.
// Both must leave the same lines, positions, flags and page table behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture/decodetrace.h"
#include "harness.h"

namespace {

// Both decoders read the stream from a real file, as the viewer does.
const std::string& path() {
  static std::string p = ranfold::fuzz::workdir() + "/stream.g3";
  return p;
}

void same(const ranfold::fixture::Trace& fast, const ranfold::fixture::Trace& other, const char* what) {
  std::string d = ranfold::fixture::difference(fast, other, what, "fast  ", "serial");
  if (d.empty()) return;
  std::fputs(d.c_str(), stderr);
  std::abort();
}

}  // namespace

RANFOLD_FUZZ_ENTRY(decode_diff) {
  using namespace ranfold;
  if (size < 3) return 0;
  // Three bytes of options, the rest is the stream.
  fixture::TraceOptions opt;
  opt.revbitord = data[0] & 1;
  opt.inverse = data[0] & 2;
  opt.maxscanread = static_cast<Word>(data[0] & 4 ? 40 : 3000);
  opt.maxlines = 5000;
  std::vector<std::uint8_t> stream(data + 3, data + size);
  // The line walk may start and end the page anywhere in the stream.
  DWord n = static_cast<DWord>(stream.size());
  if (n > 0) {
    opt.pagestart = data[0] & 8 ? data[1] * n / 256 : 0;
    opt.pageend = data[0] & 16 ? opt.pagestart + data[2] * (n - opt.pagestart) / 256 + 1 : 0;
  }
  same(fixture::linetrace(path(), stream, opt, false), fixture::linetrace(path(), stream, opt, true), "line walks");
  same(fixture::pagetrace(path(), stream, opt, false), fixture::pagetrace(path(), stream, opt, true), "page decodes");
  return 0;
}
