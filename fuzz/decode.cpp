// Any bytes as a bare coded stream: every page the decoder finds is decoded
// once, in order, as the viewer would page through them. The decoder must
// stay inside its buffers, keep the page table sound and end on its own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "driver/viewer.h"
#include "host/file.h"
#include "host/keys.h"
#include "scan/faxview.h"

namespace {

std::string& path() {
  static std::string p = [] {
    char tmpl[] = "/tmp/ranfold-fuzz-decode-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    return std::string(tmpl);
  }();
  return p;
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "unsound decode: %s\n", what);
    std::abort();
  }
}

ranfold::Bool keepline(ranfold::ScanRef, ranfold::Bool) { return ranfold::TRUE; }
void nostatus() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ranfold;
  static std::vector<Byte> buf(FAXBUFSIZE);
  FILE* f = std::fopen(path().c_str(), "wb");
  if (f == nullptr || size == 0) {
    if (f) std::fclose(f);
    return 0;
  }
  // The first byte chooses the options, the rest is the stream.
  Byte opts = data[0];
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  host::set_key_script("wait:1000000");
  faxbuf = buf.data();
  faxfile = host::open_read(path().c_str(), host::SH_DENYWR);
  faxsize = static_cast<DWord>(size - 1);
  revbitord = opts & 1 ? TRUE : FALSE;
  inverse = opts & 2 ? TRUE : FALSE;
  maxscanread = static_cast<Word>(opts & 4 ? 40 : 3000);
  for (PageRec& r : ptab) r = PageRec{};
  ptab[1].pagenum = 1;
  maxpages = 1;
  page = 1;
  for (Word p = 1; p <= maxpages && p <= MAXFAXPAGES; ++p) {
    Word current = p;
    DRes res = decode(keepline, nostatus, current);
    check(res != ESC, "stopped without a key");
    check(lines <= maxscanread, "lines");
    check(maxpages <= MAXFAXPAGES, "maxpages");
    check(current <= maxpages || maxpages == 0, "page");
  }
  host::close(faxfile);
  faxfile = -1;
  faxbuf = nullptr;
  finptab();
  return 0;
}
