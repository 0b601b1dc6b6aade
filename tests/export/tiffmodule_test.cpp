// libtiff is loaded only by the runs that need it: neither program links it,
// a run that reads fax-coded TIFF pages and writes PBM needs no module, and
// the runs that need libtiff say so when its module is missing.
#include <gtest/gtest.h>

#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

TEST(TiffModule, OnlyRunsThatNeedLibtiffLoadIt) {
  for (const char* program : {"ranfold-export", "ranfold"}) {
    Result r = run(fs::path(RANFOLD_BIN_DIR), std::string("readelf -d ") + program);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("NEEDED"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libtiff"), std::string::npos) << program << "\n" << r.out;
  }
  TempDir dir;
  for (const char* f : {"ranfold-export", "RANFOLD.LNG"}) fs::copy_file(fs::path(RANFOLD_BIN_DIR) / f, dir / f);
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "LONG.TIF", dir / "LONG.TIF");
  Result lzw = run(dir.path(), "tiffcp -c lzw LONG.TIF LZW.TIF");
  ASSERT_EQ(lzw.status, 0) << lzw.err;

  // Fax-coded pages without the module: the same pictures as with it.
  Result alone = run(dir.path(), "./ranfold-export -q -f pbm -o alone LONG.TIF");
  ASSERT_EQ(alone.status, 0) << alone.err;
  Result with = run(dir.path(), std::string(RANFOLD_BIN_DIR) + "/ranfold-export -q -f pbm -o with LONG.TIF");
  ASSERT_EQ(with.status, 0) << with.err;
  std::size_t pages = 0;
  for (auto& e : fs::directory_iterator(dir / "with")) {
    ++pages;
    ASSERT_TRUE(fs::exists(dir / "alone" / e.path().filename())) << e.path();
    EXPECT_EQ(slurp(e.path()), slurp(dir / "alone" / e.path().filename())) << e.path();
  }
  EXPECT_GT(pages, 0u);

  // Pages that libtiff decodes, and TIFF files written, need it.
  Result lzwalone = run(dir.path(), "./ranfold-export -q -f pbm -o lzwalone LZW.TIF");
  EXPECT_EQ(lzwalone.status, 1);
  EXPECT_NE(lzwalone.err.find("cannot be read"), std::string::npos) << lzwalone.err;
  Result lzwwith = run(dir.path(), std::string(RANFOLD_BIN_DIR) + "/ranfold-export -q -f pbm -o lzwwith LZW.TIF");
  ASSERT_EQ(lzwwith.status, 0) << lzwwith.err;
  for (auto& e : fs::directory_iterator(dir / "with"))
    EXPECT_EQ(slurp(e.path()), slurp(dir / "lzwwith" / ("LZW" + e.path().filename().string().substr(4)))) << e.path();
  Result tiff = run(dir.path(), "./ranfold-export -f tiff -o out LONG.TIF");
  EXPECT_EQ(tiff.status, 1);
  EXPECT_NE(tiff.err.find("ranfold-export: LONG.TIF: TIFF: the TIFF writer cannot be loaded: "), std::string::npos)
      << tiff.err;
  EXPECT_FALSE(fs::exists(dir / "out" / "LONG.tif"));
}

}  // namespace
}  // namespace ranfold::exporter
