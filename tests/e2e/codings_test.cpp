// Faxes in the two-dimensional codings, made by other people's tools, in the
// real viewer and the real exporter: TIFF files in Group 4 and in 2-D Group 3
// written by tiffcp from PBM pages, the exporter's own TIFF read back, and
// bare MR and pbmtog3 streams opened without any option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t6encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Bitmap;

std::vector<Bitmap> threepages() {
  std::vector<Bitmap> pages;
  for (unsigned i = 0; i < 3; ++i) {
    Bitmap b = fixture::letterpage(fixture::Resolution::NORMAL, 11 + i);
    b.height = 420 + 20 * static_cast<int>(i);
    b.bits.resize(static_cast<std::size_t>(b.stride()) * b.height);
    b.fill(40 + 100 * static_cast<int>(i), 20, 60, 60);
    pages.push_back(b);
  }
  return pages;
}

void sh(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && ulimit -f 65536 && ulimit -t 60 && timeout 600 sh -c '" + cmd + "' 2>/dev/null";
  ASSERT_EQ(std::system(full.c_str()), 0) << cmd;
}

// Writes p1.pbm ... p3.pbm and their uncompressed TIFFs.
void sources(const fs::path& dir, const std::vector<Bitmap>& pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string n = std::to_string(i + 1);
    ASSERT_TRUE(fixture::writepbm((dir / ("p" + n + ".pbm")).string(), pages[i]));
    sh(dir, "pamtotiff -none -miniswhite p" + n + ".pbm > p" + n + ".tif");
  }
}

// The viewer pages through the file; each page shows as its source.
void expectshown(const fs::path& fax, const std::vector<Bitmap>& pages) {
  fs::path dir = fax.parent_path();
  std::string script = snapname(dir, 0);
  for (std::size_t i = 1; i < pages.size(); ++i) script += " + " + snapname(dir, static_cast<int>(i));
  Result r = viewer(dir, {fax.filename().string()}, script);
  EXPECT_EQ(r.status, 0) << r.err;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Frame f = snapshot(snapfile(dir, static_cast<int>(i)));
    ASSERT_TRUE(f.ok()) << fax << ", page " << i + 1;
    EXPECT_EQ(firstdiff(f, storelines(pages[i]), {}), -1) << fax << ", page " << i + 1;
    EXPECT_EQ(statustext(f).find("Warning"), std::string::npos) << statustext(f);
  }
}

// ranfold-export -f pbm writes each page exactly as its source.
void expectexported(const fs::path& fax, const std::vector<Bitmap>& pages, const std::string& extra = "") {
  fs::path dir = fax.parent_path();
  fs::path out = dir / ("out-" + fax.stem().string());
  fs::create_directory(out);
  std::string exe = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  sh(dir, exe + " -q " + extra + " -f pbm -o " + out.string() + " " + fax.filename().string());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Bitmap b = fixture::readpbm((out / (fax.stem().string() + "-" + std::to_string(i + 1) + ".pbm")).string());
    EXPECT_TRUE(b == pages[i]) << fax << ", page " << i + 1;
  }
}

TEST(Codings, TiffcpGroup4And2dGroup3FilesShowAndExportExactly) {
  TempDir dir;
  std::vector<Bitmap> pages = threepages();
  sources(dir.root(), pages);
  sh(dir.root(), "tiffcp -c g4 p1.tif p2.tif p3.tif G4.TIF");
  sh(dir.root(), "tiffcp -c g3:2d p1.tif p2.tif p3.tif G3.TIF");
  sh(dir.root(), "tiffcp -c g3:2d:fill -f lsb2msb p1.tif p2.tif p3.tif FILL.TIF");
  for (const char* f : {"G4.TIF", "G3.TIF", "FILL.TIF"}) {
    expectshown(dir.root() / f, pages);
    expectexported(dir.root() / f, pages);
  }
}

TEST(Codings, ExportedTiffReadsBackToTheSamePixels) {
  TempDir dir;
  std::vector<Bitmap> pages = threepages();
  sources(dir.root(), pages);
  sh(dir.root(), "tiffcp -c g3:2d p1.tif p2.tif p3.tif G3.TIF");
  std::string exe = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  fs::create_directory(dir.root() / "tiff");
  sh(dir.root(), exe + " -q -f tiff -o tiff G3.TIF");
  fs::path back = dir.root() / "tiff" / "G3.tif";
  ASSERT_TRUE(fs::exists(back));
  expectshown(back, pages);
  expectexported(back, pages);
}

TEST(Codings, BareMrAndPbmtog3StreamsOpenWithoutOptions) {
  TempDir dir;
  std::vector<Bitmap> pages = threepages();
  sources(dir.root(), pages);
  // pbmtog3 stores the first bit in the most significant one.
  sh(dir.root(), "pbmtog3 p1.pbm > PBM.G3 && pbmtog3 p2.pbm >> PBM.G3 && pbmtog3 p3.pbm >> PBM.G3");
  // Ghostscript codes each page as a bare MR stream, EOLs and end-of-page
  // code included, first bit in the most significant one.
  for (int i = 1; i <= 3; ++i) {
    std::string n = std::to_string(i);
    std::string ps = "/infile (p" + n + ".pbm) (r) file def infile 256 string readline pop pop infile 256 string "
                     "readline pop pop /outfile (p" + n + ".mr) (w) file def /f outfile << /K 4 /Columns 1728 "
                     "/Rows " + std::to_string(pages[static_cast<std::size_t>(i - 1)].height) +
                     " /BlackIs1 true /EndOfLine true /EndOfBlock true >> /CCITTFaxEncode filter def "
                     "/buf 216 string def { infile buf readstring exch f exch writestring not {exit} if } loop "
                     "f closefile outfile closefile";
    fixture::write_file(dir.root() / ("p" + n + ".ps"), fixture::Bytes(ps.begin(), ps.end()));
    sh(dir.root(), "gs -q -dNOSAFER -dBATCH -dNODISPLAY p" + n + ".ps");
  }
  sh(dir.root(), "cat p1.mr p2.mr p3.mr > MR.G3");
  for (const char* f : {"PBM.G3", "MR.G3"}) {
    expectshown(dir.root() / f, pages);
    expectexported(dir.root() / f, pages);
  }
}

}  // namespace
}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// A TIFF of rows without EOLs (Compression 2), which tiffcp does not write:
// made by the fixture writers, checked against libtiff's own reading of it.
TEST(Codings, RowsWithoutEolsInTiffExportAsLibtiffReadsThem) {
  TempDir dir;
  std::vector<Bitmap> pages = threepages();
  std::vector<fixture::TiffPage> tp;
  for (const Bitmap& b : pages) {
    fixture::FaxTags t;
    t.imagelength = static_cast<std::uint32_t>(b.height);
    t.fillorder = 1;
    fixture::TiffPage p;
    p.data = fixture::rleencode(b, true);
    for (fixture::TiffEntry e : fixture::fax_entries(t)) {
      if (e.tag == 259) e.values = {2};
      if (e.tag == 292) continue;  // no T4Options for Compression 2
      p.entries.push_back(e);
    }
    tp.push_back(p);
  }
  fixture::write_file(dir.root() / "RLE.TIF", fixture::tiff_file(tp).bytes);
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i + 1);
    sh(dir.root(), "tiffcp RLE.TIF,"+ std::to_string(i) + " one" + n + ".tif && tifftopnm one" + n + ".tif > lib" + n + ".pbm");
    EXPECT_TRUE(fixture::readpbm((dir.root() / ("lib" + n + ".pbm")).string()) == pages[static_cast<std::size_t>(i)])
        << "libtiff, page " << n;
  }
  expectexported(dir.root() / "RLE.TIF", pages);
}

}  // namespace
}  // namespace ranfold::e2e
