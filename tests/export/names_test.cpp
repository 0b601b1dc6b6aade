// Output names: NAME-LABEL.ext, NAME.tif, and the viewer's PCX names, the
// last checked against the viewer's own PCX writer.
#include <gtest/gtest.h>

#include <cstring>

#include "container/faxhead.h"
#include "export/names.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

TEST(Names, PicturesOfPages) {
  struct { const char* dir; const char* fax; const char* label; const char* ext; const char* want; } cases[] = {
      {"", "FAX.001", "2B", "png", "FAX-2B.png"},
      {"", "in/FAX.001", "1", "pbm", "in/FAX-1.pbm"},
      {"out", "in/FAX.001", "12", "png", "out/FAX-12.png"},
      {"out/", "/abs/in/fax", "3A", "png", "out/fax-3A.png"},
      {"", "a.b.c", "1", "png", "a.b-1.png"},
      {"", ".hidden", "1", "png", ".hidden-1.png"},
  };
  for (auto c : cases) EXPECT_EQ(page_picture_name(c.dir, c.fax, c.label, c.ext), c.want) << c.fax;
  EXPECT_EQ(tiff_name("", "in/FAX.001"), "in/FAX.tif");
  EXPECT_EQ(tiff_name("o", "FAX.TIF"), "o/FAX.tif");
}

TEST(Names, PcxAsTheViewerNamesIt) {
  struct { const char* fax; const char* label; const char* want; } cases[] = {
      {"FAX.001", "7", "FAX.P7"},   {"FAX.001", "7B", "FAX.P7B"}, {"FAX.001", "23", "FAX.23"},
      {"FAX.001", "23C", "FAX.23C"}, {"FAX.001", "99", "FAX.99"}, {"in/fax.001", "1", "in/fax.p1"},
      {"in/Fax.001", "2", "in/Fax.P2"},
  };
  for (auto c : cases) EXPECT_EQ(pcx_name("", c.fax, c.label), c.want) << c.fax << " " << c.label;
  EXPECT_EQ(pcx_name("out", "in/FAX.001", "1A"), "out/FAX.P1A");
}

// The viewer's pcxopen names pictures by the labels of the page table; for
// every label kind the exporter's name must be the same.
TEST(Names, PcxMatchesTheViewersWriter) {
  TempDir dir;
  std::string fax = (dir / "FAX.001").string();
  FaxFile doc;
  // Pages 1, 2A, 2B, 3 .. 12, 100: one-, two- and three-digit labels.
  const Byte nums[] = {1, 2, 2, 3, 12, 100};
  doc.maxpages = sizeof nums;
  for (Word i = 0; i < doc.maxpages; ++i) doc.ptab[i + 1].pagenum = nums[i];
  std::vector<char> name(host::MAXPATH);
  for (Word p = 1; p <= doc.maxpages; ++p) {
    PcxWriter w;
    ASSERT_TRUE(pcxopen(w, fax.c_str(), doc.pagename(p), name.data()));
    pcxdrop(w);
    std::string label = p == 2 ? "2A" : p == 3 ? "2B" : std::to_string(nums[p - 1]);
    EXPECT_EQ(pcx_name("", fax, label), std::string(name.data()));
  }
}

}  // namespace
}  // namespace ranfold::exporter
