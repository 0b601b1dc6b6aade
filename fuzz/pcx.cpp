// The PCX encoder: any scan lines, good or damaged, written to a real file
// and read back. The picture must hold exactly the lines written, each of
// 216 bytes, no run across a line's end, good lines as they were given.
// The first byte chooses the options; then each line is a flag byte (bit 0:
// damaged) and its 216 bytes.
#include <vector>

#include "container/faxhead.h"
#include "driver/faxvhelp.h"
#include "harness.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace {

using ranfold::Byte;
constexpr std::size_t LINE = ranfold::SCANBYTES + 1;

std::vector<Byte> readback(const char* name) {
  std::vector<Byte> out;
  ranfold::File f = ranfold::host::open_read(name, ranfold::host::SH_DENYNONE);
  ranfold::fuzz::check(f >= 0, "the picture is missing");
  Byte b[4096];
  long n;
  while ((n = ranfold::host::read(f, b, sizeof b)) > 0) out.insert(out.end(), b, b + n);
  ranfold::host::close(f);
  return out;
}

// Run-length decoding, line by line.
std::vector<std::vector<Byte>> unpack(const std::vector<Byte>& file) {
  using ranfold::fuzz::check;
  check(file.size() >= 128 && file[0] == 10 && file[2] == 1, "header");
  std::vector<std::vector<Byte>> rows;
  std::size_t i = 128;
  while (i < file.size()) {
    std::vector<Byte> row;
    while (row.size() < ranfold::SCANBYTES) {
      check(i < file.size(), "the picture ends inside a line");
      Byte c = file[i++];
      std::size_t n = 1;
      if (c >= 0xC0) {
        check(i < file.size(), "a run without its byte");
        n = c & 0x3F;
        c = file[i++];
      }
      check(n > 0 && row.size() + n <= ranfold::SCANBYTES, "a run across the line's end");
      row.insert(row.end(), n, c);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

RANFOLD_FUZZ_ENTRY(pcx) {
  using namespace ranfold;
  if (size == 0) return 0;
  fuzz::services();
  static std::vector<Byte> buf(FAXBUFSIZE);
  Byte opts = data[0];
  std::size_t count = (size - 1) / LINE;
  if (count == 0 || count > 4000) return 0;
  // One line in 1, 2, 3 or 4 is written.
  Word step = static_cast<Word>(1 + ((opts & 1) | (opts >> 3 & 2)));
  options.inverse = opts & 2 ? TRUE : FALSE;
  static const Word modes[4] = {0, 1, 3, 200};
  options.displaybad = modes[(opts >> 2) & 3];
  FaxFile doc;
  doc.ptab[1].pagenum = 1;
  doc.maxpages = 1;
  std::string fax = fuzz::workdir() + "/FAX.GR3";
  char name[host::MAXPATH];
  PcxWriter w;
  w.step = step;
  fuzz::check(pcxopen(w, fax.c_str(), doc.pagename(1), name) != FALSE, "the picture cannot be made");
  Word total = static_cast<Word>(count);
  pcxinit(w, static_cast<Word>((total + step - 1) / step), buf.data());
  std::vector<Byte> scan(SCANBYTES);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* line = data + 1 + k * LINE;
    scan.assign(line + 1, line + LINE);
    pcxout(w, scan.data(), line[0] & 1 ? TRUE : FALSE);
  }
  pcxfin(w);
  auto rows = unpack(readback(name));
  std::size_t want = (count + step - 1) / step;
  fuzz::check(rows.size() == want, "lines lost or added");
  for (std::size_t k = 0, r = 0; k < count; ++k) {
    // Skipping keeps the first of every step lines.
    if (k % step != 0) continue;
    const std::uint8_t* line = data + 1 + k * LINE;
    if (!(line[0] & 1)) {
      fuzz::check(std::equal(rows[r].begin(), rows[r].end(), line + 1), "a good line changed");
    }
    ++r;
  }
  fuzz::empty_workdir();
  return 0;
}
