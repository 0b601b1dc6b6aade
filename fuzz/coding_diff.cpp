// Any bytes as a page in MR, MMR or rows without EOLs, decoded twice: with
// the plain decoding (one bit at a time, the lines as pixels) and with the
// fast one. Both must leave the same lines, lengths, flags, positions and
// page table behind; neither may read past its buffers or the page's data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "fixture/decodetrace.h"
#include "harness.h"

namespace {

const std::string& path() {
  static std::string p = ranfold::fuzz::workdir() + "/stream.g4";
  return p;
}

void same(const ranfold::fixture::Trace& fast, const ranfold::fixture::Trace& other, const char* what) {
  std::string d = ranfold::fixture::difference(fast, other, what, "fast ", "plain");
  if (d.empty()) return;
  std::fputs(d.c_str(), stderr);
  std::abort();
}

}  // namespace

RANFOLD_FUZZ_ENTRY(coding_diff) {
  using namespace ranfold;
  if (size < 3) return 0;
  // Three bytes of options, the rest is the page.
  fixture::TraceOptions opt;
  const Coding codings[] = {CODEMR, CODEMMR, CODEMHNOEOL, CODEMR};
  opt.coding = codings[data[0] & 3];
  opt.revbitord = data[0] & 4;
  opt.inverse = data[0] & 8;
  opt.maxscanread = static_cast<Word>(data[0] & 16 ? 40 : 3000);
  // Other widths for the line walk: 1 to 4864 pixels.
  opt.columns = data[0] & 32 ? static_cast<Word>(1 + (data[1] * 256 + data[2]) % 4864) : Word{SCANPIXELS};
  opt.maxlines = 5000;
  std::vector<std::uint8_t> page(data + 3, data + size);
  DWord n = static_cast<DWord>(page.size());
  if (n > 0 && (data[0] & 64)) opt.pageend = 1 + data[2] * n / 256;
  same(fixture::codingtrace(path(), page, opt, false), fixture::codingtrace(path(), page, opt, true), "line walks");
  opt.columns = SCANPIXELS;
  same(fixture::pagetrace(path(), page, opt, false), fixture::pagetrace(path(), page, opt, true), "page decodes");
  return 0;
}
