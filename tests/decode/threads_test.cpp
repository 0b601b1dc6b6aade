// Documents share no state: many documents decoded on several threads at
// once give, page for page, the lines, the damaged-line marks and the page
// table that the same documents give one after the other. The ThreadSanitizer
// build (scripts/test.sh) runs this test too, so that a state two documents
// still share is reported even where the results happen to agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "decode/fax.h"
#include "fixture/cat.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "fixture/threads.h"
#include "harness.h"
#include "system/options.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using fixture::Bitmap;
using fixture::Bytes;
using fixture::Resolution;

struct Input {
  std::string name;
  Bytes bytes;
  ReadOptions opts;
};

// A page of n rows, each with a black run that tells it apart.
Bitmap numbered(int n, int width = SCANPIXELS) {
  Bitmap b(width, n);
  for (int y = 0; y < n; ++y) b.fill(10 + (y * 17) % (width - 80), y, 3 + y % 50, 1);
  return b;
}

// Two grey-dithered pages in LZW as netpbm's pnmtotiff and libtiff's tiffcp
// write them; with `spoil`, the second page's codes overwritten with ones
// just after their start, which libtiff refuses with a reason of its own.
Bytes lzwtiff(bool spoil) {
  ranfold::testing::TempDir dir;
  std::string d = fixture::cat({"cd '", dir.root().string(), "' && "});
  std::string make = d + "pbmmake -gray 1728 300 | pnmtotiff -lzw > a.tif 2>/dev/null && "
                         "pbmmake -gray 1728 200 | pnmtotiff -lzw > b.tif 2>/dev/null && tiffcp a.tif b.tif two.tif";
  if (spoil)
    make += " && at=$(tiffdump two.tif | awk '/StripOffsets/ { if (++n == 2) { sub(/.*</, \"\"); print $1 } }') && "
            "head -c 120 /dev/zero | tr '\\0' '\\377' | dd of=two.tif bs=1 seek=$((at + 8)) conv=notrunc 2>/dev/null";
  EXPECT_EQ(std::system(make.c_str()), 0) << make;
  return fixture::read_file(dir.root() / "two.tif");
}

// A TIFF-F page coded as `compression` (Group3Options `t4` for 3).
fixture::TiffPage tiffpage(const Bytes& coded, int rows, std::uint32_t compression, std::uint32_t t4 = 0) {
  fixture::TiffPage p;
  p.data = coded;
  p.entries = fixture::fax_entries({.imagelength = static_cast<std::uint32_t>(rows)});
  // A tag given twice is read from its first entry: these take the place of
  // the fax entries' own.
  std::erase_if(p.entries, [](const fixture::TiffEntry& e) { return e.tag == 259 || e.tag == 292; });
  p.entries.push_back(fixture::tiff_short(259, compression));
  p.entries.push_back(fixture::tiff_long(292, t4));
  return p;
}

// Every kind of file and every coding the fixture writers make, and the
// samples of the source tree.
std::vector<Input> inputs() {
  std::vector<Input> in;
  Bitmap letter = fixture::letterpage(Resolution::FINE, 3), form = fixture::formpage(Resolution::NORMAL);
  Bitmap dark = fixture::darkpage(Resolution::NORMAL), rows = numbered(400), wide = numbered(300, 2048);
  Bytes mh = fixture::t4encode(letter), mh2 = fixture::t4encode(form);
  Bytes msb = fixture::t4encode(rows, {.msbfirst = true});
  in.push_back({"bare MH", fixture::t4encode(std::vector<Bitmap>{letter, form, dark}), {}});
  in.push_back({"bare MH, first bit in bit 7", fixture::t4encode(std::vector<Bitmap>{rows, dark}, {.msbfirst = true}),
                {}});
  in.push_back({"bare MR", fixture::mrencode(form), {}});
  in.push_back({"bare MMR, coding given", fixture::mmrencode(letter), {FALSE, FALSE, CODEMMR}});
  in.push_back({"bare MR, wide", fixture::mrencode(wide), {}});
  in.push_back({"ZFax", fixture::zfax_file({mh, mh2}, {.fine = true}), {}});
  in.push_back({"QLIIFAX", fixture::qfax_file({mh2, mh}), {}});
  in.push_back({"SF-MAIL", fixture::sfax_file({{mh}, {mh2, true}}), {}});
  in.push_back({"TIFF-F MH", fixture::fax_tiff_file({mh, msb}).bytes, {}});
  in.push_back({"Korvel", fixture::korvel_file({mh2, mh}).bytes, {}});
  in.push_back({"TIFF MR, MMR, rows",
                fixture::tiff_file({tiffpage(fixture::mrencode(rows), rows.height, 3, 1),
                                    tiffpage(fixture::mmrencode(form), form.height, 4),
                                    tiffpage(fixture::rleencode(dark), dark.height, 2)})
                    .bytes,
                {}});
  Bytes damaged = fixture::mmrencode(rows);
  for (std::size_t i = 300; i < damaged.size(); i += 97) damaged[i] ^= 0x24;
  in.push_back({"TIFF MMR, damaged", fixture::tiff_file({tiffpage(damaged, rows.height, 4)}).bytes, {}});
  Bytes noisy = fixture::t4encode(letter);
  for (std::size_t i = 500; i < noisy.size(); i += 211) noisy[i] ^= 0x81;
  in.push_back({"bare MH, damaged", noisy, {}});
  // Pages libtiff reads (LZW), sound and with spoilt codes: each reading keeps
  // libtiff's own words, also when others read at the same time.
  in.push_back({"TIFF LZW", lzwtiff(false), {}});
  in.push_back({"TIFF LZW, second page spoilt", lzwtiff(true), {}});
  for (const auto& e : fs::directory_iterator(fs::path(RANFOLD_SOURCE_DIR) / "samples"))
    in.push_back({"sample " + e.path().filename().string(), fixture::read_file(e.path()), {}});
  return in;
}

// What a document gave: for each page decoded, its result, the lines with
// their marks, and the page table after it.
struct Collected {
  std::vector<Byte> lines;
  std::vector<Byte> marks;
  Word bytes = SCANBYTES;
};

Bool collect(void* ctx, ScanRef scan, Bool bad) {
  auto* c = static_cast<Collected*>(ctx);
  c->lines.insert(c->lines.end(), scan, scan + c->bytes);
  c->marks.push_back(bad ? 1 : 0);
  return TRUE;
}

struct Outcome {
  std::string table;  // results, counts and every entry, as text
  std::vector<Byte> lines;
  std::vector<Byte> marks;
  long pages = 0;
  bool operator==(const Outcome&) const = default;
};

std::string entries(Fax& doc) {
  std::string t;
  for (int i = 0; i <= doc.maxpages + 1; ++i) {
    const PageRec& r = doc.ptab[i];
    t += " [" + std::to_string(r.pagepos) + " " + std::to_string(r.pageend) + " " + std::to_string(r.lines) + " " +
         std::to_string(r.high) + " " + std::to_string(r.pagenum) + " " + std::to_string(r.coding) + " " +
         std::to_string(r.width) + " " + std::to_string(r.msbfirst) + " " + std::to_string(r.invert) + " " +
         std::to_string(r.skip) + " " + (r.faxid ? r.faxid : "-") + " " + (r.datetime ? r.datetime : "-") + "]";
  }
  return t;
}

// The exporter's walk: page 1, then each next page, pages found added and
// pages without lines removed.
Outcome decodedoc(const Input& in) {
  Outcome o;
  Fax doc(in.opts);
  doc.breakoff = nullptr;  // no keys of a viewer on these threads
  const char* type = doc.readmemory(in.bytes.data(), in.bytes.size(), "FAX.BIN");
  // Long pages go on in new entries of the table.
  doc.maxscanread = 700;
  Word why = type != nullptr ? doc.nofax() : doc.notfax;
  o.table = std::string(type ? type : "(none)") + " nofax " + std::to_string(why) + entries(doc) + "\n";
  for (const LeftOut& l : doc.leftpages)
    o.table += "left out " + std::to_string(l.page) + " " + std::to_string(l.reason) + " " + l.why + "\n";
  if (type == nullptr || why != 0) return o;
  Collected c;
  for (int steps = 0; doc.page >= 1 && doc.page <= doc.maxpages && steps < 400; ++steps) {
    Word at = doc.page;
    bool last = at == doc.maxpages;
    c.bytes = static_cast<Word>(std::max((doc.ptab[at].width + 7) / 8, SCANBYTES));
    Word expected = doc.ptab[at].lines;
    DRes res = doc.decode(LineSink(collect, &c), nullptr, doc.page);
    PageWarning w = doc.pagewarning(res, expected, doc.decoded);
    o.table += "page " + std::to_string(at) + " res " + std::to_string(res) + " now " + std::to_string(doc.page) +
               " lines " + std::to_string(doc.decoded) + " bad " + std::to_string(doc.badlines) + " warning " +
               std::to_string(w.msg) + "/" + std::to_string(w.arg) + entries(doc) + "\n";
    ++o.pages;
    if (res == NOSCAN) {
      if (last || doc.page < at) break;
      continue;
    }
    ++doc.page;
  }
  o.lines = std::move(c.lines);
  o.marks = std::move(c.marks);
  return o;
}

TEST(Threads, DocumentsDecodedAtOnceGiveTheSerialResults) {
  options.inverse = FALSE;
  const std::vector<Input> in = inputs();
  std::vector<Outcome> serial;
  for (const Input& i : in) serial.push_back(decodedoc(i));
  // The serial results are worth comparing: every document decodes, and
  // damaged lines and cut pages are among them.
  long lines = 0, marked = 0;
  std::size_t faxes = 0;
  for (std::size_t k = 0; k < in.size(); ++k) {
    // A companion record among the samples is no fax; its verdict is compared
    // all the same.
    if (serial[k].pages == 0) continue;
    ++faxes;
    EXPECT_FALSE(serial[k].marks.empty()) << in[k].name << "\n" << serial[k].table;
    lines += static_cast<long>(serial[k].marks.size());
    marked += std::count(serial[k].marks.begin(), serial[k].marks.end(), 1);
  }
  EXPECT_GT(marked, 0);
  EXPECT_GT(lines, 10000);
  // libtiff's page is read, and its spoilt page left out with libtiff's words.
  for (std::size_t k = 0; k < in.size(); ++k) {
    if (in[k].name == "TIFF LZW") {
      EXPECT_EQ(serial[k].table.find("left out"), std::string::npos) << serial[k].table;
    }
    if (in[k].name == "TIFF LZW, second page spoilt") {
      EXPECT_NE(serial[k].table.find("left out 2 135 Using code not yet in table"), std::string::npos) << serial[k].table;
    }
  }
  EXPECT_GE(faxes + 1, in.size());
  EXPECT_GE(in.size(), 20u);

  constexpr int THREADS = 8, ROUNDS = 3;
  auto got = fixture::on_threads<Outcome>(in, THREADS, ROUNDS, [](const Input& i) { return decodedoc(i); });
  for (int t = 0; t < THREADS; ++t)
    for (int r = 0; r < ROUNDS; ++r)
      for (std::size_t k = 0; k < in.size(); ++k) {
        const Outcome& o = got[static_cast<std::size_t>(t)][static_cast<std::size_t>(r) * in.size() + k];
        EXPECT_EQ(o.table, serial[k].table) << in[k].name << ", thread " << t << ", round " << r;
        EXPECT_TRUE(o.lines == serial[k].lines) << in[k].name << ", thread " << t << ", round " << r;
        EXPECT_TRUE(o.marks == serial[k].marks) << in[k].name << ", thread " << t << ", round " << r;
      }
}

}  // namespace
}  // namespace ranfold
