#include "harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "host/file.h"
#include "host/keys.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"

namespace ranfold::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ranfold-decode-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temp directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void writefile(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<std::uint8_t> readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FaxInput::FaxInput(const std::vector<std::uint8_t>& data) : buf_(FAXBUFSIZE) {
  std::string path = dir_.file("page.g3");
  writefile(path, data);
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
