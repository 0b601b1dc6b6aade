// Pages coded by other people's encoders decode to exactly the source image,
// and pages coded by our encoder decode exactly in other people's decoders.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "decode/faxcoding.h"
#include <cstring>
#include "harness.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::Resolution;
using test::TempDir;

// The line callback takes no argument for a context, so keep has to put its lines in a global.
// Whoever starts a decode clears it first, or the lines of the page before would stand in front of
// the new ones.
std::vector<std::vector<Byte>> decoded;

Bool keep(ScanRef scan, Bool) {
  decoded.emplace_back(scan, scan + SCANBYTES);
  return TRUE;
}

void quiet() {}

// Peers run with a bound on time and on the size of what they write.
void run(const std::string& cmd) {
  // The command is put between single quotes for the inner shell, so it must not contain any
  // itself. A failed ASSERT here returns from run and not from the calling test, which goes on;
  // callers therefore check the output they read back as well.
  int rc = std::system(("ulimit -f 65536; ulimit -t 60; timeout 600 sh -c '" + cmd + "' 2>/dev/null").c_str());
  ASSERT_EQ(rc, 0) << cmd;
}

// Our page decoder over one page stored in the given bit order.
std::vector<std::vector<Byte>> decodepage(const std::vector<std::uint8_t>& data, bool msbfirst,
                                          bool rtc = true) {
  test::nokeys();
  decoded.clear();
  {
    // The first option says whether the bytes are stored with the high bit first; it must match
    // the encoder, or the codes come out mirrored.
    test::FaxInput in(data, ReadOptions{msbfirst ? TRUE : FALSE, FALSE, CODEUNKNOWN});
    in.doc.maxscanread = 3000;
    PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 2;
    EXPECT_EQ(in.dec.decodeblock(keep, quiet, cpage, npage), OK);
    // rtc says whether the stream closes with an end-of-page code. Callers pass false for data
    // that simply stops, such as TIFF strips, and the decoder must then report the code as
    // missing.
    EXPECT_EQ(in.dec.notfoundRTC != 0, !rtc);
    EXPECT_EQ(in.doc.badlines, 0);
  }
  return decoded;
}

void expectsame(const Bitmap& b, const std::vector<std::vector<Byte>>& lines, const std::string& what) {
  // The count is asserted before the loop because lines is indexed by the bitmap's rows; with
  // fewer lines the loop would read past its end.
  ASSERT_EQ(lines.size(), static_cast<size_t>(b.height)) << what;
  std::vector<Byte> want(SCANBYTES);
  for (int y = 0; y < b.height; ++y) {
    fixture::toscan(b, y, want.data());
    ASSERT_EQ(lines[y], want) << what << ", row " << y;
  }
}

// The coded strips of a TIFF file, one after another, and its fill order.
std::vector<std::uint8_t> tiffstrips(const std::string& path, int* fillorder) {
  std::vector<std::uint8_t> out;
  ::TIFF* t = TIFFOpen(path.c_str(), "r");
  // On a failed open the result is empty and *fillorder keeps what the caller put in it.
  if (!t) return out;
  std::uint16_t fo = FILLORDER_MSB2LSB;
  // A file without the tag counts as high bit first, the default of the TIFF standard, and the
  // Defaulted call fills that in.
  TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fo);
  *fillorder = fo;
  std::uint64_t* sizes = nullptr;
  // libtiff hands out a pointer to its own array here: it is not to be freed, and it is valid only
  // while the file is open.
  TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &sizes);
  for (tstrip_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
    std::vector<std::uint8_t> strip(sizes[s]);
    // A raw read skips the decompression, so the decoder under test gets the coded bytes
    // themselves. n is what was really read, and a strip that fails gives -1 and adds nothing.
    tmsize_t n = TIFFReadRawStrip(t, s, strip.data(), static_cast<tmsize_t>(strip.size()));
    if (n > 0) out.insert(out.end(), strip.begin(), strip.begin() + n);
  }
  TIFFClose(t);
  return out;
}

// The image as libtiff itself decodes it, 1 = black.
Bitmap tiffimage(const std::string& path) {
  ::TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return {};
  std::uint32_t w = 0, h = 0;
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  // In a min-is-black file a 0 bit is black, the reverse of Bitmap, so the rows of such a file are
  // inverted after reading; min-is-white rows can stay as they are.
  TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric);
  Bitmap b(static_cast<int>(w), static_cast<int>(h));
  for (std::uint32_t y = 0; y < h; ++y) {
    TIFFReadScanline(t, b.row(static_cast<int>(y)), y, 0);
    if (photometric == PHOTOMETRIC_MINISBLACK)
      for (int i = 0; i < b.stride(); ++i) b.row(static_cast<int>(y))[i] = static_cast<std::uint8_t>(~b.row(static_cast<int>(y))[i]);
  }
  TIFFClose(t);
  return b;
}

// fax2tiff keeps the end-of-page marker's lines as white rows of the image.
void expectsource(const Bitmap& source, const Bitmap& image, const std::string& what) {
  ASSERT_GE(image.height, source.height) << what;
  // An end-of-page marker is six EOLs in a row, hence at most six rows more than the source. Those
  // extra rows must be entirely white, which is all zero bytes here.
  ASSERT_LE(image.height, source.height + 6) << what;
  for (int y = 0; y < image.height; ++y) {
    bool same = y < source.height ? std::equal(image.row(y), image.row(y) + image.stride(), source.row(y))
                                  : std::all_of(image.row(y), image.row(y) + image.stride(), [](std::uint8_t c) { return c == 0; });
    ASSERT_TRUE(same) << what << ", row " << y;
  }
}

struct Sample {
  const char* name;
  Bitmap page;
};

// The dark page has to stay last, because tiffsamples changes the last entry, and the name
// "letter, normal" is compared in twodsamples; changing the order or that name changes what those
// two select.
std::vector<Sample> samples() {
  return {
      {"letter, fine", fixture::letterpage(Resolution::FINE, 3)},
      {"letter, normal", fixture::letterpage(Resolution::NORMAL, 8)},
      {"form, fine", fixture::formpage(Resolution::FINE)},
      {"dark page, normal", fixture::darkpage(Resolution::NORMAL)},
  };
}

// A peer encoder: a shell command from in.pbm to out, and the bit order it
// stores.
struct RawPeer {
  const char* name;
  const char* cmd;
  bool msbfirst;
};

TEST(PeerOracle, RawStreamsOfPeerEncodersDecodeExactly) {
  // The flag must match the order the command writes: the same program appears with and without
  // its switch for reversing bits, so both reading orders are covered with the same picture.
  const RawPeer peers[] = {
      {"pbmtog3", "pbmtog3 in.pbm > out", true},
      {"pbmtog3 -reversebits", "pbmtog3 -reversebits in.pbm > out", false},
      {"pbm2g3", "pbm2g3 in.pbm > out", true},
      {"pbm2g3 -r", "pbm2g3 -r in.pbm > out", false},
      {"pbm2g3 -a (byte-aligned EOLs)", "pbm2g3 -a -r in.pbm > out", false},
      {"efix -o fax", "efix -i pbm -o fax in.pbm > out", true},
  };
  for (const Sample& s : samples()) {
    TempDir dir;
    ASSERT_TRUE(fixture::writepbm(dir.path("in.pbm"), s.page));
    for (const RawPeer& p : peers) {
      run("cd " + dir.path() + " && " + p.cmd);
      std::vector<std::uint8_t> data = fixture::read_file(dir.path("out"));
      ASSERT_FALSE(data.empty()) << p.name;
      // Leaves rtc at its default, so each of these encoders is also expected to close the page
      // with an end-of-page code.
      expectsame(s.page, decodepage(data, p.msbfirst), std::string(p.name) + ", " + s.name);
    }
  }
}

// libtiff's own decoder gives up on lines of 1728 one-pixel runs, so its
// pages keep to the dark page without the checker band.
std::vector<Sample> tiffsamples() {
  std::vector<Sample> s = samples();
  Bitmap& dark = s.back().page;
  // Whitens a band of a tenth of the height plus one row, from the middle down; on a page of 1000
  // rows that would be rows 500 to 600. The reference to the last sample changes the page inside
  // s, which is then returned.
  dark.fill(0, dark.height / 2, SCANPIXELS, dark.height / 10 + 1, false);
  return s;
}

TEST(PeerOracle, LibtiffStripsInBothFillOrdersDecodeExactly) {
  struct TiffPeer {
    const char* name;
    const char* cmd;  // from in.pbm (and in.tif, uncompressed) to out.tif
    int fillorder;
  } const peers[] = {
      {"tiffcp -c g3:1d", "tiffcp -c g3:1d -r 100000 in.tif out.tif", FILLORDER_MSB2LSB},
      {"tiffcp -c g3:1d:fill", "tiffcp -c g3:1d:fill in.tif out.tif", FILLORDER_MSB2LSB},
      {"tiffcp -f lsb2msb", "tiffcp -c g3:1d in.tif g3.tif && tiffcp -f lsb2msb g3.tif out.tif",
       FILLORDER_LSB2MSB},
      {"fax2tiff -m", "pbmtog3 in.pbm > in.g3 && fax2tiff -M -1 -5 -m -o out.tif in.g3", FILLORDER_MSB2LSB},
      {"fax2tiff -l -a", "pbmtog3 in.pbm > in.g3 && fax2tiff -M -1 -5 -l -a -o out.tif in.g3",
       FILLORDER_LSB2MSB},
  };
  for (const Sample& s : tiffsamples()) {
    TempDir dir;
    ASSERT_TRUE(fixture::writepbm(dir.path("in.pbm"), s.page));
    // tiffcp needs a TIFF to start from, and this one is uncompressed, so the coding in out.tif is
    // libtiff's own work.
    run("cd " + dir.path() + " && pamtotiff -none -miniswhite in.pbm > in.tif");
    for (const TiffPeer& p : peers) {
      run("cd " + dir.path() + " && " + p.cmd);
      // 0 is neither of the two fill orders, so a file that could not be opened cannot pass the
      // check below by chance.
      int fo = 0;
      std::vector<std::uint8_t> data = tiffstrips(dir.path("out.tif"), &fo);
      ASSERT_FALSE(data.empty()) << p.name;
      // Makes sure the command really stored the order it is listed with; otherwise a case could
      // pass without testing that order.
      ASSERT_EQ(fo, p.fillorder) << p.name;
      std::string what = std::string(p.name) + ", " + s.name;
      // Our lines are compared with this image and not with the source page, because it can have
      // extra white rows at the bottom. expectsource first ties it to the source, so an error of
      // the peer is not taken for one of ours.
      Bitmap image = tiffimage(dir.path("out.tif"));
      expectsource(s.page, image, what);
      // TIFF strips carry no end-of-page marker: the page ends with the data.
      expectsame(image, decodepage(data, fo == FILLORDER_MSB2LSB, false), what);
    }
  }
}

TEST(PeerOracle, OurEncoderDecodesExactlyInPeerDecoders) {
  struct PeerDecoder {
    const char* name;
    const char* cmd;  // from page.g3 to out.pbm
    bool msbfirst;
  } const peers[] = {
      {"g3topbm", "g3topbm -reversebits page.g3 > out.pbm", false},
      {"g3topbm, stored MSB first", "g3topbm page.g3 > out.pbm", true},
      // g32pbm takes an "n" as the second letter of the file name for normal
      // resolution and doubles the lines; "page.g3" has none.
      {"g32pbm", "g32pbm -r page.g3 > out.pbm", false},
      {"efix", "efix -i fax -o pbm page.g3 > out.pbm", true},
  };
  struct Fill {
    const char* name;
    fixture::FillMode mode;
    int bits;
  } const fills[] = {
      {"no fill", fixture::FillMode::NONE, 0},
      {"byte-aligned EOLs", fixture::FillMode::ALIGN, 0},
      {"13 fill bits", fixture::FillMode::ZEROS, 13},
  };
  for (const Sample& s : samples()) {
    TempDir dir;
    for (const PeerDecoder& p : peers) {
      // Fill changes the coded stream but not the picture, so each peer must return the same page
      // for all three kinds: 4 pages, 4 decoders and 3 fills make 48 round trips.
      for (const Fill& f : fills) {
        fixture::EncodeOptions opt;
        opt.msbfirst = p.msbfirst;
        opt.fill = f.mode;
        opt.fillbits = f.bits;
        std::vector<std::uint8_t> data = fixture::t4encode(s.page, opt);
        fixture::write_file(dir.path("page.g3"), data);
        run("cd " + dir.path() + " && " + p.cmd);
        std::string what = std::string(p.name) + ", " + f.name + ", " + s.name;
        Bitmap back = fixture::readpbm(dir.path("out.pbm"));
        // efix pads a page with white to its own idea of the page size.
        if (back.height > s.page.height && back.width == s.page.width) {
          EXPECT_TRUE(std::all_of(back.bits.begin() + static_cast<long>(s.page.bits.size()), back.bits.end(),
                                  [](std::uint8_t c) { return c == 0; }))
              << what;
          // The height and the bits are cut together so that the comparison sees just the source's
          // rows; the rows cut off were checked to be white above.
          back.height = s.page.height;
          back.bits.resize(s.page.bits.size());
        }
        EXPECT_TRUE(back == s.page) << what;
        // And our decoder reads the same stream.
        expectsame(s.page, decodepage(data, p.msbfirst), what);
      }
    }
  }
}

// Peers decode only the first page of a stream; the pages of a stream of
// several are checked one by one, through the whole page decoder.
TEST(PeerOracle, BareStreamOfPeerPagesDecodesPageByPage) {
  TempDir dir;
  std::vector<Sample> pages = samples();
  std::vector<std::uint8_t> stream;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string n = std::to_string(i);
    ASSERT_TRUE(fixture::writepbm(dir.path(n + ".pbm"), pages[i].page));
    run("cd " + dir.path() + " && pbmtog3 -reversebits " + n + ".pbm > " + n + ".g3");
    std::vector<std::uint8_t> one = fixture::read_file(dir.path(n + ".g3"));
    // The streams are joined with nothing between them, so the end-of-page code of one page is
    // followed directly by the first bytes of the next.
    stream.insert(stream.end(), one.begin(), one.end());
  }
  test::nokeys();
  test::FaxInput in(stream);
  Fax& doc = in.doc;
  // Just the first page is entered by hand. Each decode that finds another page behind its own
  // returns ADDPAGE and extends the table, so the pages must be decoded in order: page 3 has no
  // entry until page 2 is done.
  doc.ptab[1].pagenum = 1;
  doc.maxpages = 1;
  doc.maxscanread = 3000;
  for (Word p = 1; p <= pages.size(); ++p) {
    decoded.clear();
    Word current = p;
    DRes res = doc.decode(keep, quiet, current);
    // The last page finds no further one: the bytes after its end-of-page
    // code give no line.
    EXPECT_EQ(res, p < pages.size() ? ADDPAGE : OK) << p;
    expectsame(pages[p - 1].page, decoded, pages[p - 1].name);
  }
  // The table has grown from one entry to one for each joined page, with none added for the end of
  // the data.
  EXPECT_EQ(doc.maxpages, pages.size());
}

}  // namespace
}  // namespace ranfold

namespace ranfold {
namespace {

using fixture::Bitmap;
using test::TempDir;

// The coding a TIFF directory names, and whether libtiff could say.
bool tiffcoding(const std::string& path, Coding& c) {
  ::TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return false;
  // Both start at 0 so that a missing tag has a defined meaning: without Group 3 options the
  // coding counts as one-dimensional.
  std::uint16_t comp = 0;
  std::uint32_t t4 = 0;
  TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
  TIFFGetField(t, TIFFTAG_GROUP3OPTIONS, &t4);
  TIFFClose(t);
  // Bit 0 of the Group 3 options marks two-dimensional coding. With fill as well the options are 1
  // + 4 = 5, and 5 & 1 still gives CODEMR. Other compressions end up as CODEMH too, so callers who
  // expect a two-dimensional file must rule that value out.
  c = comp == COMPRESSION_CCITTFAX4 ? CODEMMR : comp == COMPRESSION_CCITTRLE ? CODEMHNOEOL : (t4 & 1) ? CODEMR : CODEMH;
  return true;
}

test::Decoded decodeordered(const std::vector<std::uint8_t>& data, Coding c, bool msbfirst, bool serial,
                            bool aligned = false) {
  // The limit of 20000 lines is decodeall's own default, written out because the arguments behind
  // it are needed.
  return test::decodeall(data, c, SCANPIXELS, serial, 20000, aligned,
                         ReadOptions{msbfirst ? TRUE : FALSE, FALSE, CODEUNKNOWN});
}

void expectpage(const Bitmap& want, const test::Decoded& got, const std::string& what) {
  // Checked first because the loop indexes the decoded rows and their bad flags by the wanted
  // height. A row marked bad fails even if its pixels happen to be right.
  ASSERT_EQ(got.image.height, want.height) << what;
  for (int y = 0; y < want.height; ++y) {
    ASSERT_FALSE(got.bad[y]) << what << ", row " << y;
    ASSERT_TRUE(std::equal(want.row(y), want.row(y) + want.stride(), got.image.row(y))) << what << ", row " << y;
  }
}

// The pages libtiff can decode (see tiffsamples).
std::vector<std::pair<std::string, Bitmap>> twodsamples() {
  // Leaves three pages: the fine letter, the fine form and the dark page with its whitened band.
  std::vector<std::pair<std::string, Bitmap>> s;
  for (Sample& p : tiffsamples())
    if (std::strcmp(p.name, "letter, normal") != 0) s.emplace_back(p.name, std::move(p.page));
  return s;
}

TEST(PeerOracle, TwoDimensionalTiffPagesOfLibtiffDecodeExactly) {
  // In the tiffcp commands, 100000 rows per strip keep the page in one strip. Each G4 strip is
  // coded on its own, starting from a white reference line, so several of them joined together
  // would not decode as one page.
  const char* peers[] = {
      "tiffcp -r 100000 -c g3:2d in.tif out.tif",
      "tiffcp -r 100000 -c g3:2d:fill in.tif out.tif",
      "tiffcp -r 100000 -c g4 in.tif out.tif",
      "tiffcp -r 100000 -c g3:2d in.tif t.tif && tiffcp -f lsb2msb t.tif out.tif",
      "tiffcp -r 100000 -c g3:2d:fill in.tif t.tif && tiffcp -f lsb2msb t.tif out.tif",
      "tiffcp -r 100000 -c g4 in.tif t.tif && tiffcp -f lsb2msb t.tif out.tif",
      "pbmtog3 in.pbm > in.g3 && fax2tiff -M -1 -6 -a -o out.tif in.g3",
      "pbmtog3 in.pbm > in.g3 && fax2tiff -M -1 -6 -l -p -o out.tif in.g3",
      "pbmtog3 in.pbm > in.g3 && fax2tiff -M -1 -8 -o out.tif in.g3",
  };
  for (const auto& [name, page] : twodsamples()) {
    TempDir dir;
    ASSERT_TRUE(fixture::writepbm(dir.path("in.pbm"), page));
    run("cd " + dir.path() + " && pamtotiff -none -miniswhite in.pbm > in.tif");
    for (const char* p : peers) {
      run("cd " + dir.path() + " && " + p);
      int fo = 0;
      Coding c = CODEMH;
      ASSERT_TRUE(tiffcoding(dir.path("out.tif"), c)) << p;
      // Rejects plain one-dimensional output, with which the test would pass without touching the
      // two-dimensional decoder.
      ASSERT_NE(c, CODEMH) << p;
      std::vector<std::uint8_t> data = tiffstrips(dir.path("out.tif"), &fo);
      std::string what = std::string(p) + ", " + name;
      Bitmap image = tiffimage(dir.path("out.tif"));
      expectsource(page, image, what);
      // Each stream is decoded with serialdecode off and then on, and both ways must give the
      // image libtiff gives.
      for (bool serial : {false, true})
        expectpage(image, decodeordered(data, c, fo == FILLORDER_MSB2LSB, serial), what + (serial ? ", plain" : ""));
    }
  }
}

// Ghostscript's CCITTFax filters on raw rows (1 = black, as in PBM).
std::string gsfilter(const std::string& dir, const char* filter, const std::string& params, int rows) {
  // Builds a small PostScript program that copies in.raw to out.raw through the filter. The filter
  // wraps the output file when encoding and the input file when decoding. The buffer of 216 bytes
  // is one row, 1728 / 8.
  std::string ps = "/infile (in.raw) (r) file def /outfile (out.raw) (w) file def "
                   "/f " + std::string(std::strcmp(filter, "CCITTFaxEncode") == 0 ? "outfile" : "infile") +
                   " << /Columns 1728 /Rows " + std::to_string(rows) + " /BlackIs1 true " + params + " >> /" + filter +
                   " filter def /buf 216 string def ";
  // readstring returns false on a short read, and what it did read is written before the loop
  // exits. When encoding, f is closed before outfile, because closing the filter is what writes
  // the last coded bits and the end code.
  if (std::strcmp(filter, "CCITTFaxEncode") == 0)
    ps += "{ infile buf readstring exch f exch writestring not {exit} if } loop f closefile outfile closefile";
  else
    ps += "{ f buf readstring exch outfile exch writestring not {exit} if } loop outfile closefile";
  fixture::write_file(dir + "/filter.ps", std::vector<std::uint8_t>(ps.begin(), ps.end()));
  // Nothing has run yet: the caller passes this command to run, and must do so before the next
  // call overwrites filter.ps. NOSAFER lets the program open its files by name.
  return "cd " + dir + " && gs -q -dNOSAFER -dBATCH -dNODISPLAY filter.ps";
}

// The bitmap already holds packed rows with 1 for black, the form that BlackIs1 asks of the
// filter, so no conversion is needed.
std::vector<std::uint8_t> rawrows(const Bitmap& b) { return b.bits; }

TEST(PeerOracle, GhostscriptStreamsDecodeExactly) {
  // In PostScript a positive K means mixed one- and two-dimensional lines and a negative K means
  // pure two-dimensional coding. aligned is set just for the byte-aligned MMR case: MR lines are
  // found by their EOLs, and padding before an EOL reads as fill, but MMR has no EOLs, so the
  // decoder must be told.
  struct Case {
    const char* name;
    const char* params;
    Coding coding;
    bool aligned;
  } const cases[] = {
      {"K 4", "/K 4 /EndOfLine true /EndOfBlock true", CODEMR, false},
      {"K 2, byte-aligned", "/K 2 /EndOfLine true /EncodedByteAlign true /EndOfBlock true", CODEMR, false},
      {"K 1000, no end code", "/K 1000 /EndOfLine true /EndOfBlock false", CODEMR, false},
      {"K -1", "/K -1 /EndOfBlock true", CODEMMR, false},
      {"K -1, no EOFB", "/K -1 /EndOfBlock false", CODEMMR, false},
      {"K -1, byte-aligned", "/K -1 /EncodedByteAlign true /EndOfBlock true", CODEMMR, true},
  };
  for (const auto& [name, page] : twodsamples()) {
    TempDir dir;
    fixture::write_file(dir.path("in.raw"), rawrows(page));
    for (const Case& c : cases) {
      run(gsfilter(dir.path(), "CCITTFaxEncode", c.params, page.height));
      std::vector<std::uint8_t> data = fixture::read_file(dir.path("out.raw"));
      std::string what = std::string(c.name) + ", " + name;
      for (bool serial : {false, true})
        expectpage(page, decodeordered(data, c.coding, true, serial, c.aligned), what + (serial ? ", plain" : ""));
    }
  }
}

TEST(PeerOracle, OurTwoDimensionalPagesDecodeExactlyInPeers) {
  for (const auto& [name, page] : twodsamples()) {
    TempDir dir;
    for (int k : {2, 4}) {
      fixture::Encode2DOptions o;
      o.k = k;
      o.msbfirst = true;
      // Ties alignment to k, so that k 2 tests packed lines and k 4 aligned ones. Ghostscript is
      // not told about the padding and has to take it as fill before the EOL.
      o.align = k == 4;
      fixture::write_file(dir.path("in.raw"), fixture::mrencode(page, o));
      run(gsfilter(dir.path(), "CCITTFaxDecode", "/K " + std::to_string(k) + " /EndOfBlock true", page.height));
      EXPECT_EQ(fixture::read_file(dir.path("out.raw")), rawrows(page)) << "Ghostscript, MR, k " << k << ", " << name;
      // fax2tiff decodes it into a TIFF that libtiff reads back.
      o.msbfirst = false;
      // The same page is coded again with the low bit first, the order that -L announces to
      // fax2tiff; the bytes made for Ghostscript above would be read mirrored.
      fixture::write_file(dir.path("in.g3"), fixture::mrencode(page, o));
      run("cd " + dir.path() + " && fax2tiff -2 -L -u -o out.tif in.g3");
      expectsource(page, tiffimage(dir.path("out.tif")), "fax2tiff, MR, " + name);
    }
    fixture::Encode2DOptions o;
    o.msbfirst = true;
    fixture::write_file(dir.path("in.raw"), fixture::mmrencode(page, o));
    // The MMR stream has no EOLs, and K -1 tells the filter so. The raw output must equal the
    // source byte for byte, so even one extra row would fail.
    run(gsfilter(dir.path(), "CCITTFaxDecode", "/K -1 /EndOfBlock true", page.height));
    EXPECT_EQ(fixture::read_file(dir.path("out.raw")), rawrows(page)) << "Ghostscript, MMR, " << name;
    fixture::write_file(dir.path("in.g4"), fixture::mmrencode(page));
    run("cd " + dir.path() + " && fax2tiff -4 -L -u -o out.tif in.g4");
    expectsource(page, tiffimage(dir.path("out.tif")), "fax2tiff, MMR, " + name);
  }
}

}  // namespace
}  // namespace ranfold
