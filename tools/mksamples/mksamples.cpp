// Writes the bundled sample faxes, one of each container kind the viewer
// reads, from page images drawn in code:
//
//   LETTER.ZFX   ZFax, fine: a two-page business letter
//   FORM.QFX     QLIIFAX, normal: an order form with rules and boxes, and a
//                page with dark areas
//   NOISY.SFX    SF-MAIL with sender and date: a letter with lines damaged
//                on the telephone line (normal), then a fine form page
//   REPORT.K01   Korvel container: a normal and a fine page, with the
//                companion record REPORT.FAX beside it
//   LONG.TIF     TIFF-F: one page three letters long, which the viewer cuts
//   MEMO.GR3     a bare coded stream of three pages
//
//   mksamples DIR
//
// The output depends on nothing but this program, so the committed samples
// can be checked against a fresh run.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"

namespace fx = ranfold::fixture;
namespace fs = std::filesystem;
using fx::Bytes;
using fx::Resolution;

namespace {

Bytes code(const fx::Bitmap& b) { return fx::t4encode(b); }

// Line noise: a few coded bytes changed in the middle of the page, each
// spoiling the line it falls into until the next end-of-line code.
Bytes damaged(const fx::Bitmap& b) {
  Bytes data = code(b);
  for (std::size_t at = data.size() / 5; at + 64 < data.size(); at += data.size() / 9) {
    data[at] ^= 0x5A;
    data[at + 37] ^= 0x81;
  }
  return data;
}

// Three letter pages on one sheet, like a report printed on endless paper.
fx::Bitmap longpage() {
  std::vector<fx::Bitmap> parts = {fx::letterpage(Resolution::FINE, 11),
                                   fx::letterpage(Resolution::FINE, 12),
                                   fx::letterpage(Resolution::FINE, 13)};
  int height = 0;
  for (const fx::Bitmap& p : parts) height += p.height;
  fx::Bitmap sheet(ranfold::SCANPIXELS, height);
  int y = 0;
  for (const fx::Bitmap& p : parts) {
    std::memcpy(sheet.row(y), p.bits.data(), p.bits.size());
    y += p.height;
  }
  return sheet;
}

void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void puttext(Bytes& b, std::size_t at, std::size_t width, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size() < width ? s.size() : width);
}

// The mailer's record of the received fax: message number, sender, the
// network address and the telephone number the viewer shows, the rest as a
// mailer fills it.
Bytes companion() {
  Bytes r(502, 0);
  put16(r, 0, 117);
  puttext(r, 2, 36, "Margaret Holloway");
  puttext(r, 38, 36, "Sysop");
  put16(r, 74, 2);
  put16(r, 76, 240);
  put16(r, 78, 5);
  put16(r, 80, 0);
  puttext(r, 82, 40, "05 Mar 97 14:30:12");
  puttext(r, 122, 40, "+49 40 555 0172");
  puttext(r, 162, 80, "REPORT.K01");
  put16(r, 488, 9600);
  put16(r, 492, 1);
  put16(r, 496, 1);
  put16(r, 500, 2);
  return r;
}

struct Sample {
  const char* name;
  Bytes bytes;
};

Bytes letterzfax() {
  fx::ZfaxOptions opt;
  opt.fine = true;
  return fx::zfax_file({code(fx::letterpage(Resolution::FINE, 1)),
                        code(fx::letterpage(Resolution::FINE, 2))},
                       opt);
}

Bytes noisysfax() {
  fx::SfaxPage noisy, form;
  noisy.data = damaged(fx::letterpage(Resolution::NORMAL, 7));
  form.data = code(fx::formpage(Resolution::FINE));
  form.fine = true;
  fx::SfaxOptions opt;
  opt.datetime = fx::dostime(1997, 3, 5, 14, 30);
  opt.sender = "+49 30 8890 1234";
  return fx::sfax_file({noisy, form}, opt);
}

fx::FaxTags tags(const fx::Bitmap& page, bool fine, const char* sender, const char* datetime) {
  fx::FaxTags t;
  t.fine = fine;
  t.imagelength = static_cast<std::uint32_t>(page.height);
  t.documentname = sender;
  t.datetime = datetime;
  return t;
}

Bytes reportkorvel() {
  fx::TiffOptions opt;
  opt.korvel_record = true;
  opt.record_faxid = "+49 40 555 0172";
  opt.record_datetime = "05-Mar-97 14:30";
  fx::Bitmap letter = fx::letterpage(Resolution::NORMAL, 3);
  fx::Bitmap form = fx::formpage(Resolution::FINE);
  return fx::korvel_file({code(letter), code(form)},
                         {tags(letter, false, "ACME Trading", "1997:03:05 14:30:00"),
                          tags(form, true, "ACME Trading", "1997:03:05 14:31:00")},
                         opt)
      .bytes;
}

Bytes longtiff() {
  fx::Bitmap sheet = longpage();
  fx::TiffPage page;
  page.data = code(sheet);
  fx::FaxTags t = tags(sheet, true, "Night report", "1997:03:06 02:10:00");
  page.entries = fx::fax_entries(t);
  return fx::tiff_file({page}).bytes;
}

std::vector<Sample> samples() {
  return {
      {"LETTER.ZFX", letterzfax()},
      {"FORM.QFX", fx::qfax_file({code(fx::formpage(Resolution::NORMAL)),
                                  code(fx::darkpage(Resolution::NORMAL))})},
      {"NOISY.SFX", noisysfax()},
      {"REPORT.K01", reportkorvel()},
      {"REPORT.FAX", companion()},
      {"LONG.TIF", longtiff()},
      {"MEMO.GR3", fx::bare_stream({code(fx::letterpage(Resolution::NORMAL, 4)),
                                    code(fx::darkpage(Resolution::NORMAL)),
                                    code(fx::letterpage(Resolution::NORMAL, 5))})},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mksamples DIR\n");
    return 2;
  }
  fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const Sample& s : samples()) {
    fx::write_file(dir / s.name, s.bytes);
    if (!fs::exists(dir / s.name)) {
      std::fprintf(stderr, "mksamples: cannot write %s\n", (dir / s.name).c_str());
      return 1;
    }
  }
  return 0;
}
