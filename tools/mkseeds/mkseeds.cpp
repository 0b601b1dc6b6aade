// Writes the seed corpora of the fuzz harnesses, one folder per harness,
// from the project's own page drawings, T.4 encoder and container writers:
//
//   mkseeds DIR [LANGUAGE_FILE]
//
// Pages are short strips of text, so the fuzzers spend their time on the
// structure of the files rather than on long runs of ordinary lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver/faxvhelp.h"
#include "fixture/bitmap.h"
#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"

namespace fx = ranfold::fixture;
namespace fs = std::filesystem;
using fx::Bytes;

namespace {

// main sets this before the first seed is written, and seed() builds its paths from it.
fs::path root;

// The harness folder is made on demand, so the seeds can be written in any order. Harness and name
// together form the path, so a name must be unique within its harness.
void seed(const std::string& harness, const std::string& name, const Bytes& b) {
  fs::create_directories(root / harness);
  fx::write_file(root / harness / name, b);
}

// Calls nest to put several option bytes in front of the data: with(a, with(b, x)) gives a, b,
// then x.
Bytes with(std::uint8_t first, const Bytes& b) {
  // Copied into place: an insert behind the first byte trips GCC 12's
  // -Warray-bounds at -O3.
  Bytes out(b.size() + 1);
  out[0] = first;
  std::copy(b.begin(), b.end(), out.begin() + 1);
  return out;
}

// Copies by the string's length and not up to the first zero, so embedded zero bytes survive.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

fx::Bitmap strip(const char* words, int height = 24) {
  fx::Bitmap b(ranfold::SCANPIXELS, height);
  fx::drawtext(b, 40, 4, words, 2, 2);
  b.fill(1500, 2, 200, 8);
  return b;
}

Bytes page(const char* words, const fx::EncodeOptions& o = {}) { return fx::t4encode(strip(words), o); }

// Hand-built lines: overlong, short, made of make-up codes only.
Bytes oddlines() {
  // The bits are gathered as a string and packed into bytes only at the end, so codes need not
  // start on a byte boundary.
  std::string bits = fx::eolbits();
  // The runs add up to 1800 pixels, 72 more than a line holds.
  bits += fx::linebits({100, 1700}) + fx::eolbits();           // past pixel 1728
  // Only 30 of the 1728 pixels are covered.
  bits += fx::linebits({10, 20}) + fx::eolbits();               // short
  // Forty codes of 2560 add up to 102,400 pixels, more than a 16-bit counter holds, and no
  // terminating code closes the run.
  for (int i = 0; i < 40; ++i) bits += fx::t4code(false, 2560);  // make-up codes only
  bits += fx::eolbits();
  // A correct line made of a single run, following the bad ones.
  bits += fx::linebits({1728}) + fx::eolbits();
  // T.4 marks the end of a page by six end-of-line codes in a row.
  for (int i = 0; i < 6; ++i) bits += fx::eolbits();
  return fx::packbits(bits);
}

// A TIFF file of pages in another coding than the default one: Compression
// and Group3Options set for each, the last next-directory pointer written
// as `lastnext` when given (2 points into the header).
Bytes coded_tiff(const std::vector<Bytes>& pages, std::uint32_t compression, std::uint32_t t4options,
                 std::optional<std::uint32_t> lastnext = {}) {
  std::vector<fx::TiffPage> tp;
  for (const Bytes& b : pages) {
    fx::TiffPage p;
    p.data = b;
    p.entries = fx::fax_entries();
    // Only entries that fax_entries() already supplies are changed; a tag missing there is not
    // added.
    for (fx::TiffEntry& e : p.entries) {
      if (e.tag == 259) e.values = {compression};
      if (e.tag == 292) e.values = {t4options};
    }
    tp.push_back(p);
  }
  // Needs at least one page when lastnext is given, since back() on an empty vector is undefined.
  if (lastnext) tp.back().next = lastnext;
  return fx::tiff_file(tp).bytes;
}

// The order of the files matters: containerseeds() picks some of them by index (0, 5 and 12), so
// new files belong at the end or those indices must be changed too.
struct Containers {
  std::vector<std::pair<std::string, Bytes>> files;
};

Containers containers() {
  Bytes p1 = page("PAGE ONE"), p2 = page("PAGE TWO"), p3 = page("THREE");
  Containers c;
  auto add = [&](const std::string& n, const Bytes& b) { c.files.push_back({n, b}); };
  add("bare.gr3", fx::bare_stream({p1, p2, p3}));
  add("bare-msb.gr3", fx::t4encode(std::vector<fx::Bitmap>{strip("MSB")}, {.msbfirst = true}));
  add("bare-aligned.gr3", page("ALIGNED", {.fill = fx::FillMode::ALIGN}));
  add("bare-norc.gr3", page("NO RTC", {.rtc = false}));
  add("odd-lines.gr3", oddlines());
  add("zfax.zfx", fx::zfax_file({p1, p2}, {.fine = true}));
  // The count field says 99 although the file holds one page.
  add("zfax-count.zfx", fx::zfax_file({p1}, {.pgcount = 99}));
  add("qfax.qfx", fx::qfax_file({p1, p2}));
  add("qfax-zero.qfx", fx::qfax_file({p1}, {.fine = true, .zero_first = true}));
  add("qfax-back.qfx", fx::qfax_file({p1, p2}, {.pointers = {{1, 20}}}));
  add("sfax.sfx", fx::sfax_file({{p1, false}, {p2, true}},
                                {.datetime = fx::dostime(1997, 3, 5, 14, 30), .sender = "+49 1234 5678"}));
  // A sender length of 200 is given without any sender text.
  add("sfax-len.sfx", fx::sfax_file({{p1, false, 0xFFFFFFFFu}}, {.senderidlen = 200}));
  fx::FaxTags named{.documentname = "Order 17", .datetime = "1997:03:05 14:30:00"};
  add("tiff.tif", fx::fax_tiff_file({p1, p2}, {named, {.fine = true}}).bytes);
  add("tiff-mm.tif", fx::fax_tiff_file({p1}, {}, {.motorola = true}).bytes);
  add("tiff-loop.tif", fx::tiff_file({{p1, fx::fax_entries(), 0}}).bytes);
  // Several pages in the two-dimensional codings, and the same with the last
  // directory pointing into the header, where a page without data lies.
  std::vector<Bytes> g4, mr;
  for (const char* w : {"G4 ONE", "G4 TWO", "G4 THREE"}) g4.push_back(fx::mmrencode(strip(w)));
  for (const char* w : {"MR ONE", "MR TWO", "MR THREE"}) mr.push_back(fx::mrencode(strip(w)));
  add("tiff-g4.tif", coded_tiff(g4, 4, 0));
  // Compression 3 with bit 0 of Group3Options set means two-dimensional Group 3 coding; the 4 used
  // for the other files is Group 4, which is always two-dimensional.
  add("tiff-mr.tif", coded_tiff(mr, 3, 1));
  add("tiff-g4-next2.tif", coded_tiff(g4, 4, 0, 2));
  add("tiff-mr-next2.tif", coded_tiff(mr, 3, 1, 2));
  add("korvel.k01", fx::korvel_file({p1, p2}, {}, {.record_faxid = "Korvel 1", .record_datetime = "05.03.97"}).bytes);
  return c;
}

void containerseeds() {
  Containers c = containers();
  for (const auto& [name, bytes] : c.files) {
    seed("readhead", name, bytes);
    // The option byte goes in front of the unchanged container, so one file serves several
    // harnesses and, here, two settings of the same one.
    seed("decode", name, with(0x10, bytes));
    seed("decode", "split-" + name, with(0x20, bytes));
    seed("export", name, with(0x02, bytes));
    // The tiff harness gets the file without its first four bytes, the byte order mark and the
    // number 42, so its input starts at the offset of the first directory. Big-endian files start
    // with "MM" and are passed over.
    if (bytes.size() > 4 && std::memcmp(bytes.data(), "II*", 3) == 0)
      seed("tiff", name, Bytes(bytes.begin() + 4, bytes.end()));
  }
  Bytes p1 = page("STREAM");
  seed("d1decode", "plain", with(0, p1));
  seed("d1decode", "msb", with(1, fx::reversebytes(p1)));
  seed("d1decode", "odd", with(0, oddlines()));
  seed("d1decode", "inside", with(0x32, p1));
  // Three option bytes (bit order, inversion, read limit, page window), then the stream.
  auto opts = [](std::uint8_t o, std::uint8_t from, std::uint8_t to, const Bytes& b) {
    // The bytes come out in argument order: opts(24, 64, 128, b) gives 24, 64, 128, then b.
    return with(o, with(from, with(to, b)));
  };
  seed("decode_diff", "plain", opts(0, 0, 0, c.files[0].second));
  // The data is bit-reversed to match the bit order chosen by option 1; change both together.
  seed("decode_diff", "msb", opts(1, 0, 0, fx::reversebytes(p1)));
  seed("decode_diff", "odd", opts(4, 0, 0, oddlines()));
  seed("decode_diff", "window", opts(8 | 16, 64, 128, c.files[0].second));
  // Option bytes (coding, bit order, inversion, read limit, width, page end).
  fx::Bitmap two = strip("TWO DIMENSIONS");
  seed("coding_diff", "mr", opts(0, 0, 0, fx::mrencode(two)));
  seed("coding_diff", "mmr", opts(1, 0, 0, fx::mmrencode(two)));
  seed("coding_diff", "rows", opts(2, 0, 0, fx::rleencode(two)));
  // The low two bits of the first option byte go with the encoder used: 4 | 16 | 64 leaves them at
  // 0, as for "mr", and 1 | 32 below leaves 1, as for "mmr".
  seed("coding_diff", "mr-msb-cut", opts(4 | 16 | 64, 0, 100, fx::mrencode(two, {.msbfirst = true})));
  seed("coding_diff", "mmr-narrow", opts(1 | 32, 4, 0, fx::mmrencode(two)));
  // Index 0 is bare.gr3, 12 is tiff.tif and 5 is zfax.zfx, matching the extensions of the seed
  // names.
  seed("export", "info.gr3", with(0x40, c.files[0].second));
  seed("export", "json.tif", with(0x80, c.files[12].second));
  seed("export", "pages.zfx", with(0xC1, c.files[5].second));
}

Bytes record() {
  // Zeroed first, so that unset fields and the bytes behind each text are the same on every run.
  ranfold::FAX_HDR h{};
  // Numbers are stored low byte first; setting byte 0 is enough for values below 256, as the rest
  // is already zero.
  h.msg_num[0] = 17;
  std::strcpy(h.from_user, "Erika Sommer");
  std::strcpy(h.to_user, "Front desk");
  h.zone[0] = 2;
  h.net[0] = 246;
  h.node[0] = 1;
  std::strcpy(h.time, "05 Mar 97 14:30:00");
  std::strcpy(h.phone, "+49 1234 5678");
  std::strcpy(h.fax_file0, "REPORT.K01");
  h.pages[0] = 2;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&h);
  return Bytes(p, p + sizeof h);
}

// The length takes two bytes, low byte first: 100 bytes of record give 100, 0. The rest follows
// without a length of its own, and a record must stay below 65,536 bytes for the prefix to be
// right.
Bytes lenprefixed(const Bytes& rec, const Bytes& rest = {}) {
  Bytes out = {static_cast<std::uint8_t>(rec.size()), static_cast<std::uint8_t>(rec.size() >> 8)};
  out.insert(out.end(), rec.begin(), rec.end());
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

void textseeds(const Bytes& lng) {
  // The explicit length is needed because a string built from the bare literal would end at the
  // first zero.
  seed("lng", "small", text(std::string("one\0two %s\0three %u\0", 20) + "xx"));
  // Conversions that want other arguments than a plain %s or %u: %n stores through a pointer and
  // %*d takes an extra width. The length of 22 includes the literal's own closing zero.
  seed("lng", "unfit", text(std::string("%n\0%*d\0%s%s%s\0%lu %s\0", 22) + "xx"));
  if (!lng.empty()) seed("lng", "program", lng);
  Bytes r = record();
  seed("companion", "record", lenprefixed(r));
  Bytes full = r;
  // These are the 36 bytes of the sender's name, behind the two-byte message number. Filling them
  // all leaves no terminating zero in the field.
  for (std::size_t i = 2; i < 2 + 36; ++i) full[i] = '%';
  seed("companion", "percent", lenprefixed(full));
  // The prefix agrees with the data, but the record itself stops after 100 bytes.
  seed("companion", "short", lenprefixed(Bytes(r.begin(), r.begin() + 100)));
  if (!lng.empty()) seed("companion", "with-texts", lenprefixed(r, lng));
  // Each argument is closed by a zero byte, so an empty argument still yields one byte.
  auto words = [](std::initializer_list<const char*> w) {
    std::string s;
    for (const char* a : w) s += std::string(a) + '\0';
    return Bytes(s.begin(), s.end());
  };
  seed("param", "plain", words({"fax.gr3"}));
  seed("param", "options", words({"fax.tif", "/REV", "-inv", "/B5", "/L297", "/HIGH", "VGA"}));
  // The first number has twenty digits and exceeds even an unsigned 64-bit integer; the others are
  // negative.
  seed("param", "numbers", words({"x", "/B99999999999999999999", "/L-5", "/B-1"}));
  seed("param", "quiet", words({"fax.sfx", "Tamsk", "/junk"}));
  seed("param", "empty", words({""}));
}

void pcxseeds() {
  fx::Bitmap b = strip("PCX LINES", 12);
  // The input is one option byte, then for each row a flag byte and SCANBYTES of pixels.
  Bytes out = {0};
  for (int y = 0; y < b.height; ++y) {
    ranfold::ScanBuf scan;
    fx::toscan(b, y, scan);
    // With 12 rows, the flag is set for rows 3 and 8.
    out.push_back(y % 5 == 3 ? 1 : 0);
    out.insert(out.end(), scan, scan + ranfold::SCANBYTES);
  }
  seed("pcx", "lines", out);
  // The second seed has the same rows and differs only in the option byte.
  out[0] = 0x05;
  seed("pcx", "skip-bad", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mkseeds DIR [LANGUAGE_FILE]\n");
    return 2;
  }
  root = argv[1];
  Bytes lng;
  // Without a readable path here lng stays empty, and textseeds() leaves out the two seeds built
  // from it.
  if (argc > 2 && fs::exists(argv[2])) lng = fx::read_file(argv[2]);
  containerseeds();
  textseeds(lng);
  pcxseeds();
  return 0;
}
