/*
 * Gives the decoder tests their input and brings the decoder's output into a form they can
 * compare. A FaxInput comes first, and startpage has to run on it before a line is decoded,
 * because it sets the start position and the page end the decoder works from. After that nextline
 * takes single lines through d1decode, while decodeall opens its own input and loops over
 * linedecode until the page ends. Scan lines hold 1 for white; decodeall turns them round into a
 * bitmap with 1 for black.
 */
#include "harness.h"

#include <atomic>
#include <cstdlib>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxpage.h"
#include "fixture/containers.h"
#include "host/file.h"
#include "host/keys.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/workbuf.h"

namespace ranfold::test {

FaxInput::FaxInput(const std::vector<std::uint8_t>& data, const ReadOptions& o)
    : own_(std::make_unique<Fax>(o)), doc(*own_), dec(doc.decoder()) {
  std::string path = dir_.path("page.g3");
  fixture::write_file(path, data);
  doc.faxfile = host::open_read(path.c_str(), host::SH_DENYWR);
  doc.faxsize = static_cast<DWord>(data.size());
}

FaxInput::FaxInput(Fax& d, const std::vector<std::uint8_t>& data) : doc(d), dec(d.decoder()) {
  std::string path = dir_.path("page.g3");
  fixture::write_file(path, data);
  // The document may already hold an open file from an earlier input; closing it first keeps that
  // handle from being lost when it is replaced.
  if (doc.faxfile >= 0) host::close(doc.faxfile);
  doc.faxfile = host::open_read(path.c_str(), host::SH_DENYWR);
  doc.faxsize = static_cast<DWord>(data.size());
}

FaxInput::~FaxInput() {
  if (doc.faxfile >= 0) host::close(doc.faxfile);
  // A document passed in by the test outlives this object, so -1 tells the next user that there is
  // no handle left to close.
  doc.faxfile = -1;
}

void FaxInput::startpage(DWord start, DWord end) {
  dec.faxpos = start;
  dec.readinit();
  dec.pageend = end ? end : doc.faxsize;
  host::lseek(doc.faxfile, start);
}

Line nextline(Decoder& d) {
  Line l;
  l.len = d.d1decode();
  l.blank = d.blankline != 0;
  l.scan.assign(d.scanlinebuf, d.scanlinebuf + SCANBYTES);
  return l;
}

std::vector<Byte> scanofruns(const std::vector<int>& runs) {
  // Starts all white; the runs at odd indexes clear bits. For {7, 20} the first black pixel is x =
  // 7, which clears 0x01 in byte 0. Pixels from 1728 on are counted but not drawn.
  std::vector<Byte> scan(SCANBYTES, 0xFF);
  long x = 0;
  for (size_t i = 0; i < runs.size(); ++i)
    for (int n = 0; n < runs[i]; ++n, ++x)
      if (i % 2 == 1 && x < SCANPIXELS) scan[x / 8] = static_cast<Byte>(scan[x / 8] & ~(0x80u >> (x % 8)));
  return scan;
}

Decoded decodeall(const std::vector<std::uint8_t>& data, Coding c, int width, bool serial, int maxlines, bool aligned,
                  const ReadOptions& o) {
  Decoded d;
  d.image = fixture::Bitmap(width, 0);
  FaxInput in(data, o);
  in.startpage();
  Decoder& dec = in.dec;
  dec.serialdecode = serial ? TRUE : FALSE;
  dec.lineinit(c, static_cast<Word>(width), aligned);
  std::vector<Byte> line(MAXCOLUMNS / 8);
  // Rounds up to whole bytes: width 10 takes 2. The mask at the end is then 0xFF00 >> 2 = 0x3FC0,
  // whose low byte 0xC0 keeps the two real pixels of the last byte.
  int bytes = (width + 7) / 8;
  // MR lines run on past the end of the data to their EOL, as MH lines do.
  bool eolcoded = c == CODEMR || c == CODEMH;
  // Codings without EOLs go on after endofpage until codingend. maxlines counts passes of the
  // loop, so skipped empty lines use it up too and a decoder that makes no progress still stops.
  while (!dec.codingend && !(eolcoded && dec.endofpage) && maxlines-- > 0) {
    Word len = dec.linedecode(line.data());
    // An empty line that is not marked bad, such as the one before a leading EOL, is no row. A bad
    // line of length 0 is kept, so the rows below it stay in place.
    if (len == 0 && !dec.linebad) continue;
    d.lens.push_back(len);
    d.bad.push_back(dec.linebad != 0);
    d.twod.push_back(dec.line2d != 0);
    d.image.height += 1;
    for (int i = 0; i < bytes; ++i) d.image.bits.push_back(static_cast<std::uint8_t>(~line[i]));
  }
  // The bits past the last pixel are white in the line, 0 in the bitmap.
  if (width % 8)
    for (int y = 0; y < d.image.height; ++y)
      d.image.row(y)[bytes - 1] = static_cast<std::uint8_t>(d.image.row(y)[bytes - 1] & (0xFF00u >> (width % 8)));
  return d;
}

void nokeys() { host::set_key_script("wait:1000000"); }

}  // namespace ranfold::test
