// The language compiler: what it makes of a source, and what it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fixture/testfiles.h"

namespace ranfold {
namespace {

// The compiler is run as a program of its own, from the directory the build defines.
const std::string LNGC = std::string(RANFOLD_BIN_DIR) + "/lngc";

// The messages every file needs, plain and fitting; `change` replaces or adds
// texts by number, and an empty replacement drops the number.
std::string source(std::map<int, std::string> change = {}) {
  // The map keeps the numbers ascending, as the compiler demands. Numbers such as 15, 20 and 25 to
  // 36 are left out on purpose, to give gaps. Text 79 is the mark that ends the help screen begun
  // at 78.
  std::map<int, std::string> t = {
      {0, "W %s"},   {1, "E %s"},    {2, "s"},        {3, "b"},      {4, "%s%s%s%s%u%s%u%u%s%u"},
      {5, "f"},      {6, "n"},       {7, "%s %lu"},   {8, "%s %lu"}, {9, "%s"},
      {10, "a"},     {11, "%u"},     {12, "%u"},      {13, "c"},     {14, "d"},
      {16, "%s %s"}, {17, "%s"},     {18, "e"},       {19, "g"},     {21, "p"},
      {22, "r"},     {23, "t"},      {24, "%u.%u"},   {37, "usage"}, {77, "%d %s %u %u %u %u %s"},
      {78, "  keys"}, {79, "\\x02"}};
  for (auto& [n, text] : change) {
    if (text.empty())
      t.erase(n);
    else
      t[n] = text;
  }
  std::string out;
  for (auto& [n, text] : t) out += std::to_string(n) + "|" + text + "\n";
  return out;
}

// status is what pclose() reports, 0 for success, or -1 if the command could not be started.
struct Result {
  int status;
  std::string err;
  std::string out;
};

Result compile(const testing::TempDir& dir, const std::string& source) {
  std::string src = dir.file("src.txt", source);
  std::string out = dir.path() + "/OUT.LNG";
  // An output left by an earlier run must go, so that an empty result means this run wrote no
  // file.
  std::remove(out.c_str());
  // popen() passes on standard output alone, so the error messages are sent there too. The quotes
  // keep a path with blanks in one piece.
  std::string cmd = "'" + LNGC + "' '" + src + "' '" + out + "' 2>&1";
  Result r{-1, "", ""};
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
    // pclose() waits for the compiler to end, so its file is complete before it is read below.
    r.status = pclose(p);
  }
  std::ifstream in(out, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  return r;
}

TEST(Lngc, CompilesTextsInNumberOrder) {
  testing::TempDir dir;
  // The added line covers the conversions: UTF-8 e-acute becomes the one byte 0x82, a doubled
  // backslash becomes one, \x01 becomes that byte, and %% stays. The line end with its carriage
  // return is dropped, but the blank before it belongs to the text.
  Result r = compile(dir, "# a comment\n\n" + source() + "80|caf\xc3\xa9 \\\\ 50%%\\x01 \r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Texts 0..80, the gaps empty, then the two final bytes.
  int nuls = 0;
  // The loop stops short of the two final bytes, so only NULs that end a text are counted: 81 for
  // the numbers 0 to 80.
  for (std::size_t i = 0; i + 2 < r.out.size(); ++i) nuls += r.out[i] == '\0';
  EXPECT_EQ(nuls, 81);
  EXPECT_EQ(r.out.rfind("W %s", 0), 0u);
  EXPECT_NE(r.out.find(std::string("f\0n\0", 4)), std::string::npos);
  EXPECT_NE(r.out.find(std::string("\0\0\0\0\0", 5)), std::string::npos) << "25 to 36 empty";
  std::string last = std::string("caf\x82 \\ 50%%\x01 ") + '\0';
  // Stepping back over the two final bytes and the text's own length must land exactly on text 80,
  // so nothing comes between it and the end.
  EXPECT_EQ(r.out.substr(r.out.size() - last.size() - 2, last.size()), last);
  EXPECT_EQ(r.out.size(), r.out.find(last) + last.size() + 2);
}

TEST(Lngc, RefusesWhatTheViewerCouldNotUse) {
  std::map<int, std::string> tall;
  // Numbers 78 to 102 make 25 rows, one over the limit of 24, and 103 ends the screen properly so
  // that the height is the one thing refused.
  for (int n = 78; n < 103; ++n) tall[n] = "row";
  tall[103] = "\\x02";
  // Most sources are the valid one with one thing spoilt, and why is a part of the message
  // expected. It shows that the source was refused for the intended reason and not for another.
  struct {
    const char* name;
    std::string source;
    const char* why;
  } cases[] = {
      {"unfit conversion", source({{0, "W %d"}}), "conversions"},
      {"sign in a help line", source({{38, "100% sure"}}), "conversions"},
      {"missing message", source({{2, ""}}), "message 2 is missing"},
      {"empty command-line help", source({{37, ""}, {36, "x"}}), "message 37 is missing"},
      {"descending numbers", "1|E %s\n0|W %s\n", "ascend"},
      {"no bar", "0 W %s\n", "NUMBER|TEXT"},
      {"bad number", "x|W\n", "number"},
      {"too high", source() + "1023|x\n", "1022"},
      {"not in the code page", source({{2, "\xe2\x82\xac"}}), "code page 437"},
      {"not UTF-8", source({{2, "\xff"}}), "UTF-8"},
      {"bad escape", source({{2, "\\q"}}), "backslash"},
      {"NUL escape", source({{2, "\\x00"}}), "end the text"},
      {"help screen too tall", source(tall), "24 rows"},
      {"help screen unended", source({{79, "row"}}), "no end"},
      {"help row too wide", source({{78, std::string(81, 'x')}}), "80 columns"},
      {"help line too wide", source({{38, std::string(80, 'x')}}), "79 columns"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    Result r = compile(dir, c.source);
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << c.name << ": " << r.err;
    // A refused source must leave no output, not even the part compiled before the fault was
    // found.
    EXPECT_TRUE(r.out.empty()) << c.name << ": no file is written";
  }
}

}  // namespace
}  // namespace ranfold
