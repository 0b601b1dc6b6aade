/*
 * Checks how setext joins a path with a new name or extension, then what can be read once initmisc
 * has run: the table swaptab and the texts behind getLng. Both Startup tests call initmisc first
 * and finmisc when done, as that state is global. The language file has to lie beside the test
 * binary.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/file.h"
#include "system/faxmisc.h"
#include "system/lng.h"

namespace ranfold {
namespace {

struct SetextCase {
  const char* fn;
  const char* newname;
  // When FALSE, an extension already in fn stays, so .GR3 leaves PAGE1.FAX as it is; when TRUE it
  // gives way.
  Bool always;
  const char* want;
};

TEST(Setext, Table) {
  const SetextCase cases[] = {
      {"PAGE1", ".GR3", FALSE, "PAGE1.GR3"},
      {"PAGE1.FAX", ".GR3", FALSE, "PAGE1.FAX"},
      {"C:\\IN\\PAGE", ".GR3", FALSE, "C:\\IN\\PAGE.GR3"},
      {"C:\\IN\\FAX01.GR3", ".FAX", TRUE, "C:\\IN\\FAX01.FAX"},
      {"C:\\IN\\FAX01.GR3", "D:\\OUT\\", TRUE, "D:\\OUT\\FAX01.GR3"},
      {"C:\\IN\\FAX01.GR3", "\\OUT\\X.PCX", TRUE, "C:\\OUT\\X.PCX"},
      {"C:\\FAX\\VIEWER.EXE", "RANFOLD.LNG", TRUE, "C:\\FAX\\RANFOLD.LNG"},
      {"/usr/lib/ranfold/ranfold", "RANFOLD.LNG", TRUE, "/usr/lib/ranfold/RANFOLD.LNG"},
      {"/home/me/in/fax.tif", ".FAX", TRUE, "/home/me/in/fax.FAX"},
      {"in/FAX", ".GR3", FALSE, "in/FAX.GR3"},
      {"FAX.", ".GR3", FALSE, "FAX."},
      {"FAX", "GR3", FALSE, "FAX"},  // a bare word is a name, and FAX has one
      {"", ".GR3", FALSE, ".GR3"},
  };
  for (const SetextCase& c : cases) {
    char fn[host::MAXPATH];
    std::strcpy(fn, c.fn);
    setext(fn, c.newname, c.always);
    EXPECT_STREQ(fn, c.want) << c.fn << " + " << c.newname;
  }
}

TEST(Setext, KeepsAFullLengthPath) {
  // The directory part has 503 characters and the result 510, so MAXPATH must allow at least 511
  // bytes with the NUL.
  std::string dir = "/" + std::string(300, 'd') + "/" + std::string(200, 'e') + "/";
  char fn[host::MAXPATH];
  std::strcpy(fn, (dir + "FAX").c_str());
  setext(fn, ".GR3", FALSE);
  EXPECT_EQ(std::string(fn), dir + "FAX.GR3");
}

TEST(Startup, BitReversalTable) {
  ASSERT_TRUE(initmisc()) << "RANFOLD.LNG beside the test binary";
  const std::pair<int, int> cases[] = {{0x00, 0x00}, {0xFF, 0xFF}, {0x01, 0x80}, {0x12, 0x48},
                                       {0x0F, 0xF0}, {0xA0, 0x05}, {0x80, 0x01}};
  // 0x12 is 00010010, read backwards 01001000 or 0x48.
  for (auto [in, out] : cases) EXPECT_EQ(swaptab[in], out) << in;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(swaptab[swaptab[i]], i);
  finmisc();
  EXPECT_EQ(getLng(0), nullptr);
}

TEST(Startup, LanguageFileBesideTheProgram) {
  ASSERT_TRUE(initmisc());
  // Every text of the language file fits the arguments its number takes.
  Word n = 0;
  while (getLng(n) != nullptr) {
    EXPECT_TRUE(lngFormatOk(getLng(n), lngArgs(n))) << n;
    ++n;
  }
  // n is now the number of texts, so a file that breaks off early cannot pass on a few good ones.
  EXPECT_GT(n, 78);
  finmisc();
}

}  // namespace
}  // namespace ranfold
