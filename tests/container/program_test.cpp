// The reader's failures as the user meets them, through the built program.
#include <cstdio>

#include "harness.h"
#include "system/lng.h"

namespace ranfold::testing {
namespace {

// Starts the built viewer inside the given directory, so that args can name files relative to it.
// Both output streams are returned together; the exit status is not looked at, and a shell that
// can't be started gives an empty string.
std::string runviewer(const fs::path& dir, const std::string& args) {
  std::string cmd = "cd '" + dir.string() + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='' '" +
                    std::string(RANFOLD_BIN_DIR) + "/ranfold' " + args + " 2>&1";
  std::string out;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Builds the expected message from the language file, so a change of wording there needs no change
// here. Text n takes a and b first, and the result is then set into the frame text. The language
// file must be open by then.
std::string message(Word frame, Word n, const char* a, const char* b) {
  char text[300], line[400];
  std::snprintf(text, sizeof text, getLng(n), a, b);
  std::snprintf(line, sizeof line, getLng(frame), text);
  return std::string(line) + "\n";
}

class Program : public Reader {
 protected:
  void SetUp() override {
    Reader::SetUp();
    ASSERT_NE(openLng((std::string(RANFOLD_BIN_DIR) + "/RANFOLD.LNG").c_str()), 0);
  }
  void TearDown() override {
    closeLng();
    Reader::TearDown();
  }
};

TEST_F(Program, DirectoryGivenAsTheFaxFile) {
  fs::create_directory(dir / "in.box");
  std::string out = runviewer(dir, "in.box");
  // Named as given: no extension is added to a directory's name.
  std::string want = message(1, NOTFAXTEXT, "in.box", "it is a directory");
  // Checked first because the sizes are unsigned: with a shorter output the subtraction below
  // would wrap around. Only the tail is compared, since the program may print other things before
  // the message.
  ASSERT_GE(out.size(), want.size()) << out;
  EXPECT_EQ(out.substr(out.size() - want.size()), want) << out;
}

}  // namespace
}  // namespace ranfold::testing
