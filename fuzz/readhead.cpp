// Any file given to the viewer: the container reader must keep the page
// table, the work buffer and its texts in bounds, and end on its own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "driver/viewer.h"
#include "host/file.h"
#include "scan/faxview.h"

namespace {

std::string& path() {
  static std::string p = [] {
    char tmpl[] = "/tmp/ranfold-fuzz-readhead-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    return std::string(tmpl);
  }();
  return p;
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "unsound table: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ranfold;
  static std::vector<Byte> buf(FAXBUFSIZE);
  FILE* f = std::fopen(path().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  faxbuf = buf.data();
  revbitord = inverse = skipline = skipdef = FALSE;
  maxpagelen = 297;
  maxscanline = 2292;
  const char* label = readhead(path().c_str(), TRUE);
  check(label != nullptr, "label");
  check(maxpages <= MAXFAXPAGES, "maxpages");
  for (const PageRec& r : ptab) {
    check(r.pagepos <= faxsize && r.pageend <= faxsize, "position");
    check(!r.faxid || std::strlen(r.faxid) <= 20, "faxid");
    check(!r.datetime || std::strlen(r.datetime) <= 20, "datetime");
  }
  host::close(faxfile);
  faxfile = -1;
  finptab();
  return 0;
}
