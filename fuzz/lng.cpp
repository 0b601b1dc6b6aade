// Any language file: the loader must keep to its buffers, and every message
// formatted with the arguments its number takes must stay in bounds, however
// the texts' conversions are written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/keys.h"
#include "system/faxmisc.h"
#include "system/lng.h"

namespace {

std::string& path() {
  static std::string p = [] {
    char tmpl[] = "/tmp/ranfold-fuzz-lng-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    return std::string(tmpl);
  }();
  return p;
}

// Every message the viewer raises, with the arguments it passes.
void raise_all() {
  using namespace ranfold;
  mess(3);
  mess(4, "<Unknown fax>", "05-Mar-97 14:30", getLng(5), "28.5 cm", 100u, getLng(21), 2u, 3u,
       "12B", 99u);
  mess(7, "FAX1.PCX", 4000000000ul);
  mess(8, "FAX1.PCX", 12ul);
  mess(77, -1, "from", 2u, 246u, 1u, 0u, "+49 1234");
  for (int n : {2, 10, 13, 14}) warning(n);
  warning(11, 65535u);
  warning(12, 1u);
  error(9, "/XYZ");
  error(16, "FAX.GR3", "no such file or directory");
  error(17, "no space left on device");
  error(18);
  error(19);
  char len[12];
  if (const char* t = getLng(24)) std::snprintf(len, sizeof len, t, 28u, 5u);
  getLngKey(4);
  strhelp(37);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ranfold;
  static bool once = [] {
    std::freopen("/dev/null", "w", stdout);
    host::set_key_script("wait:1000000");
    silence = TRUE;
    return true;
  }();
  (void)once;
  std::FILE* f = std::fopen(path().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  Word count = openLng(path().c_str());
  for (Word k = 0; k < count; ++k)
    if (!lngFormatOk(getLng(k), lngArgs(k))) std::abort();
  raise_all();
  lastwarn = FALSE;
  closeLng();
  return 0;
}
