// The reader's failures as the user meets them, through the built program.
#include <cstdio>
#include <fstream>

#include "harness.h"
#include "system/lng.h"

namespace ranfold::testing {
namespace {

std::string runviewer(const fs::path& dir, const std::string& env, const std::string& args) {
  std::string cmd = "cd '" + dir.string() + "' && XDG_STATE_HOME=\"$PWD/state\" " + env + " RANFOLD_VIDEO=headless RANFOLD_KEYS='' '" +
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

// A folder is shown as the list of its faxes, named as given: no extension
// is added to a folder's name; a file beside it of the name with the
// extension is not what opens.
TEST_F(Program, DirectoryGivenAsTheFaxFileShowsItsList) {
  fs::create_directory(dir / "in.box");
  std::ofstream(dir / "in.box.GR3") << "no fax";
  std::string out = runviewer(dir, "RANFOLD_LIST_DUMP=list.txt", "in.box");
  EXPECT_EQ(out.find(message(1, NOTFAXTEXT, "in.box", "it is a directory")), std::string::npos) << out;
  std::ifstream in(dir / "list.txt");
  std::string title;
  std::getline(in, title);
  EXPECT_EQ(title.rfind("in.box: 0 faxes", 0), 0u) << title << "\n" << out;
}

}  // namespace
}  // namespace ranfold::testing
