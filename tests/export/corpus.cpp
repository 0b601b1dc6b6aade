/*
 * Builds fax files in memory together with the answers an exporter should give for them. For each
 * kind a builder draws page images, codes them, hands the data to a container writer and records
 * name, label, resolution, sender, date and data offset. fax_of_kind then fills in the coded
 * lengths, which the builders leave at 0, so callers go through it or corpus.
 */
#include "corpus.h"

#include "fixture/pages.h"
#include "fixture/t4encode.h"

namespace ranfold::exporter::testing {

using namespace fixture;

// The seed modulo 3 picks the stock page and also places the mark: seed 4 gives letterpage with
// the mark at column 40 + 388 = 428.
Bitmap page_image(int lines, unsigned seed) {
  Bitmap full = seed % 3 == 0   ? darkpage(Resolution::NORMAL)
                : seed % 3 == 1 ? letterpage(Resolution::FINE, seed)
                                : formpage(Resolution::FINE);
  Bitmap b(SCANPIXELS, lines);
  // Rows wrap round, so a request for more lines than the stock page has repeats it from the top.
  for (int y = 0; y < lines; ++y) std::copy(full.row(y % full.height), full.row(y % full.height) + b.stride(), b.row(y));
  // A mark that differs from page to page, so no two pages look alike.
  b.fill(static_cast<int>(40 + (seed * 97) % 1600), 2, 24, 6);
  return b;
}

std::vector<std::uint8_t> coded(const Bitmap& b, bool msbfirst) {
  EncodeOptions o;
  o.msbfirst = msbfirst;
  return t4encode(b, o);
}

namespace {

FaxFile bare(unsigned s) {
  FaxFile f{"BARE.G3", "Unknown", {}, {}};
  std::vector<Bytes> data;
  for (unsigned i = 0; i < 3; ++i) {
    f.pages.push_back({page_image(static_cast<int>(150 + 40 * i + s), s + i + 1), false, 0, "", ""});
    data.push_back(coded(f.pages.back().image));
  }
  f.bytes = bare_stream(data);
  return f;
}

FaxFile zfax(unsigned s) {
  FaxFile f{"FAX.001", "ZFax/h", {}, {}};
  // The seed is subtracted here, so it has to stay well below 420 to leave a usable height.
  f.pages.push_back({page_image(static_cast<int>(420 - s), s + 4), true, 16, "", ""});
  f.pages.push_back({page_image(static_cast<int>(380 + s), s + 5), true, 0, "", ""});
  f.bytes = zfax_file({coded(f.pages[0].image), coded(f.pages[1].image)}, ZfaxOptions{.fine = true, .pgcount = {}});
  return f;
}

FaxFile qfax(unsigned s) {
  FaxFile f{"SCAN.QFX", "QLIIFAX/l", {}, {}};
  f.pages.push_back({page_image(static_cast<int>(200 + s), s + 6), false, 1536, "", ""});
  f.pages.push_back({page_image(230, s + 7), false, 0, "", ""});
  Bytes p1 = coded(f.pages[0].image), p2 = coded(f.pages[1].image);
  // The second page's data follows the first directly, so its offset is known only once the first
  // is coded.
  f.pages[1].start = static_cast<std::uint32_t>(1536 + p1.size());
  f.bytes = qfax_file({p1, p2}, {});
  return f;
}

FaxFile sfax(unsigned s) {
  FaxFile f{"MAIL.SFX", "SF-MAIL/h", {}, {}};
  f.pages.push_back({page_image(static_cast<int>(210 + s), s + 8), false, 64 + 16, "STATION 9", "05-Mar-97 14:30"});
  f.pages.push_back({page_image(400, s + 9), true, 0, "STATION 9", "05-Mar-97 14:30"});
  Bytes p1 = coded(f.pages[0].image), p2 = coded(f.pages[1].image);
  // A further 16 bytes lie between the pages: with 1000 bytes in the first, the second starts at
  // 80 + 1000 + 16 = 1096.
  f.pages[1].start = static_cast<std::uint32_t>(64 + 16 + p1.size() + 16);
  SfaxOptions o;
  // Has to agree with the date text given to both pages above, as does the sender.
  o.datetime = dostime(1997, 3, 5, 14, 30);
  o.sender = "STATION 9";
  f.bytes = sfax_file({SfaxPage{p1, false, {}}, SfaxPage{p2, true, {}}}, o);
  return f;
}

FaxFile tiffkind(bool korvel, unsigned s) {
  FaxFile f{korvel ? "KORVEL.TIF" : "PLAIN.TIF", korvel ? "KORVEL/h" : "TIFF-F/l", {}, {}};
  std::vector<Bytes> data;
  std::vector<FaxTags> tags;
  for (unsigned i = 0; i < 2; ++i) {
    bool fine = korvel && i == 1;
    f.pages.push_back({page_image(static_cast<int>((fine ? 500 : 260) + s), s + 10 + i), fine, 0, "", ""});
    FaxTags t;
    t.fine = fine;
    t.imagelength = static_cast<std::uint32_t>(f.pages.back().image.height);
    t.documentname = i == 0 ? "+49 30 1234567" : "OTHER SENDER";
    t.datetime = i == 0 ? "1997:03:05 14:30:00" : "1998:11:20 08:05:00";
    // The plain file stores its first bit in the most significant position.
    if (!korvel) t.fillorder = 1;
    data.push_back(coded(f.pages.back().image, !korvel));
    tags.push_back(t);
  }
  // These are the display forms of the tags set in the loop, with the seconds dropped; change both
  // together.
  f.pages[0].sender = "+49 30 1234567";
  f.pages[0].date = "05-Mar-97 14:30";
  f.pages[1].sender = "OTHER SENDER";
  f.pages[1].date = "20-Nov-98 08:05";
  TiffFile t = korvel ? korvel_file(data, tags) : fax_tiff_file(data, tags);
  // The writer decides the layout, so the offsets are taken from its result rather than computed.
  for (std::size_t i = 0; i < t.data.size(); ++i) f.pages[i].start = t.data[i];
  f.bytes = t.bytes;
  return f;
}

// Codes each image again to get its length; msbfirst should be the bit order the builder used.
void measure(FaxFile& f, bool msbfirst) {
  for (FaxPage& p : f.pages) p.codedlen = coded(p.image, msbfirst).size();
}

FaxFile of_kind(int kind, unsigned seed) {
  switch (kind % KINDS) {
    case 0: return bare(seed);
    case 1: return zfax(seed);
    case 2: return qfax(seed);
    case 3: return sfax(seed);
    case 4: return tiffkind(true, seed);
    default: return tiffkind(false, seed);
  }
}

}  // namespace

FaxFile fax_of_kind(int kind, unsigned seed) {
  FaxFile f = of_kind(kind, seed);
  // Only kind 5 is coded with the first bit most significant; the modulo matches the one in
  // of_kind, so kind 11 is treated alike in both.
  measure(f, kind % KINDS == 5);
  return f;
}

std::vector<FaxFile> corpus() {
  std::vector<FaxFile> all;
  for (int k = 0; k < KINDS; ++k) all.push_back(fax_of_kind(k, 0));
  return all;
}

}  // namespace ranfold::exporter::testing
