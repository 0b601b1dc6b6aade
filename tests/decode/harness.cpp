#include "harness.h"

#include <atomic>
#include <cstdlib>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "fixture/containers.h"
#include "host/file.h"
#include "host/keys.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/workbuf.h"

namespace ranfold::test {

FaxInput::FaxInput(const std::vector<std::uint8_t>& data) : buf_(FAXBUFSIZE) {
  std::string path = dir_.path("page.g3");
  fixture::write_file(path, data);
  faxfile = host::open_read(path.c_str(), host::SH_DENYWR);
  faxsize = static_cast<DWord>(data.size());
  faxbuf = buf_.data();
}

FaxInput::~FaxInput() {
  host::close(faxfile);
  faxfile = -1;
  faxbuf = nullptr;
}

void FaxInput::startpage(DWord start, DWord end) {
  faxpos = start;
  readinit();
  pageend = end ? end : faxsize;
  host::lseek(faxfile, start);
}

Line nextline() {
  Line l;
  l.len = d1decode();
  l.blank = blankline != 0;
  l.scan.assign(scanlinebuf, scanlinebuf + SCANBYTES);
  return l;
}

std::vector<Byte> scanofruns(const std::vector<int>& runs) {
  std::vector<Byte> scan(SCANBYTES, 0xFF);
  long x = 0;
  for (size_t i = 0; i < runs.size(); ++i)
    for (int n = 0; n < runs[i]; ++n, ++x)
      if (i % 2 == 1 && x < SCANPIXELS) scan[x / 8] = static_cast<Byte>(scan[x / 8] & ~(0x80u >> (x % 8)));
  return scan;
}

void nokeys() { host::set_key_script("wait:1000000"); }

void makeswaptab() {
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int b = 0; b < 8; ++b) r |= ((i >> b) & 1) << (7 - b);
    swaptab[i] = static_cast<Byte>(r);
  }
}

}  // namespace ranfold::test
