/*
 * Writes coded bytes to a temporary file and hands them to the decoder through its global state. A
 * FaxInput must exist before startpage, and startpage must run before nextline or a line loop
 * reads anything. Results come back as copies of the decoder's globals, so they outlast the next
 * line. The file handle and buffer pointer belong to one FaxInput at a time, whose destructor
 * clears both.
 */
#include "harness.h"

#include <atomic>
#include <cstdlib>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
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

// Starts from all white, where a 1 bit is white, and clears a bit for each pixel of an
// odd-numbered run. {0, 1, 1727} leaves 0x7F in the first byte.
std::vector<Byte> scanofruns(const std::vector<int>& runs) {
  std::vector<Byte> scan(SCANBYTES, 0xFF);
  long x = 0;
  for (size_t i = 0; i < runs.size(); ++i)
    for (int n = 0; n < runs[i]; ++n, ++x)
      if (i % 2 == 1 && x < SCANPIXELS) scan[x / 8] = static_cast<Byte>(scan[x / 8] & ~(0x80u >> (x % 8)));
  return scan;
}

Decoded decodeall(const std::vector<std::uint8_t>& data, Coding c, int width, bool serial, int maxlines, bool aligned) {
  Decoded d;
  d.image = fixture::Bitmap(width, 0);
  FaxInput in(data);
  in.startpage();
  serialdecode = serial ? TRUE : FALSE;
  lineinit(c, static_cast<Word>(width), aligned);
  std::vector<Byte> line(MAXCOLUMNS / 8);
  int bytes = (width + 7) / 8;
  // MR lines run on past the end of the data to their EOL, as MH lines do.
  bool eolcoded = c == CODEMR || c == CODEMH;
  // The decrement sits in the condition, so an empty line that is skipped still uses up one of
  // maxlines.
  while (!codingend && !(eolcoded && endofpage) && maxlines-- > 0) {
    Word len = linedecode(line.data());
    // A line of length 0 is kept when it is marked bad, so damage shows in the result.
    if (len == 0 && !linebad) continue;
    d.lens.push_back(len);
    d.bad.push_back(linebad != 0);
    d.twod.push_back(line2d != 0);
    d.image.height += 1;
    for (int i = 0; i < bytes; ++i) d.image.bits.push_back(static_cast<std::uint8_t>(~line[i]));
  }
  serialdecode = FALSE;
  // The bits past the last pixel are white in the line, 0 in the bitmap.
  if (width % 8)
    for (int y = 0; y < d.image.height; ++y)
      d.image.row(y)[bytes - 1] = static_cast<std::uint8_t>(d.image.row(y)[bytes - 1] & (0xFF00u >> (width % 8)));
  return d;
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
