// Whole fax files through the built program: every container kind exported
// to every format and read back by netpbm and libtiff, the page table of
// --info --json, and the viewer's own PCX pictures as a second judge.
#include <gtest/gtest.h>

#include "corpus.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// GoogleTest builds a new fixture for each test, so pictures left by one test can't satisfy
// another. Commands run inside the fixture's directory, which is why the file and output names
// below are relative.
class Corpus : public ::testing::Test {
 protected:
  TempDir dir;
  std::vector<FaxFile> files = corpus();
  void SetUp() override {
    for (const FaxFile& f : files) fixture::write_file(dir / f.name, f.bytes);
  }
  // One process gets all the files at once. Their names go to the shell unquoted, so corpus names
  // have to stay free of blanks and shell characters.
  Result exportall(const std::string& options) {
    std::string cmd = exporter() + " " + options;
    for (const FaxFile& f : files) cmd += " " + f.name;
    return run(dir.root(), cmd);
  }
};

// Hides the function of the same name in support.h, which the using directive makes visible one
// namespace further out. A name without a dot comes back whole, as find then gives npos.
std::string stem(const std::string& name) { return name.substr(0, name.find('.')); }

// Lines 0, 2, 4, ... of a fine page, as --skip-lines and the viewer show it.
fixture::Bitmap halved(const fixture::Bitmap& b) {
  fixture::Bitmap h(b.width, (b.height + 1) / 2);
  for (int y = 0; y < h.height; ++y) std::copy(b.row(2 * y), b.row(2 * y) + b.stride(), h.row(y));
  return h;
}

TEST_F(Corpus, EveryFormatReadsBackAsThePages) {
  struct Format {
    const char* name;
    // Pages count from 1: stem F3 and page 2 give F3-2.png, F3-2.pbm and F3.P2. Lambdas without
    // captures convert to this plain function pointer.
    std::string (*picture)(const std::string& stem, const std::string& faxname, int page);
    const char* reader;
  };
  const Format formats[] = {
      {"png", [](const std::string& s, const std::string&, int p) { return s + "-" + std::to_string(p) + ".png"; },
       "pngtopam"},
      {"pbm", [](const std::string& s, const std::string&, int p) { return s + "-" + std::to_string(p) + ".pbm"; },
       "pamtopnm"},
      {"pcx", [](const std::string& s, const std::string&, int p) { return s + ".P" + std::to_string(p); },
       "pcxtoppm"},
  };
  for (const Format& fmt : formats) {
    SCOPED_TRACE(fmt.name);
    fs::create_directory(dir / fmt.name);
    Result r = exportall(std::string("-f ") + fmt.name + " -o " + fmt.name);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    std::size_t pictures = 0;
    for (const FaxFile& f : files) {
      for (std::size_t i = 0; i < f.pages.size(); ++i) {
        std::string pic = std::string(fmt.name) + "/" + fmt.picture(stem(f.name), f.name, static_cast<int>(i + 1));
        SCOPED_TRACE(pic);
        // A picture that can't be parsed comes back with height 0, so a missing or broken file
        // fails the comparison as well.
        EXPECT_EQ(read_pnm_of(dir.root(), std::string(fmt.reader) + " " + pic + " 2>/dev/null"), f.pages[i].image);
        ++pictures;
      }
    }
    // Counting the files catches surplus output that the loop above doesn't open. The files run
    // uses to catch output lie one level up and don't disturb the count.
    std::size_t found = 0;
    for (auto& e : fs::directory_iterator(dir / fmt.name)) found += e.is_regular_file();
    EXPECT_EQ(found, pictures) << "one picture a page and nothing else";
  }
}

TEST_F(Corpus, TiffHoldsEachFileInOne) {
  fs::create_directory(dir / "t");
  Result r = exportall("-f tiff -o t");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const FaxFile& f : files) {
    SCOPED_TRACE(f.name);
    std::string tif = "t/" + stem(f.name) + ".tif";
    Result pnm = run(dir.root(), "tifftopnm " + tif + " 2>/dev/null");
    ASSERT_EQ(pnm.status, 0);
    // Comparing whole vectors checks the number and order of the pages along with their pixels.
    std::vector<fixture::Bitmap> want;
    for (const FaxPage& p : f.pages) want.push_back(p.image);
    EXPECT_EQ(parse_pnm_stream(pnm.out), want);
    Result info = run(dir.root(), "tiffinfo " + tif);
    ASSERT_EQ(info.status, 0) << info.err;
    std::size_t n = f.pages.size();
    for (std::size_t i = 0; i < n; ++i) {
      // tiffinfo counts from 0 here: a file of three pages must show 0-3, 1-3 and 2-3.
      std::string number = "Page Number: " + std::to_string(i) + "-" + std::to_string(n);
      EXPECT_NE(info.out.find(number), std::string::npos) << number << "\n" << info.out;
    }
    // Each hit moves the search on by one character, so the next find can't return the same place
    // again.
    std::size_t at = 0, dirs = 0, g4 = 0;
    while ((at = info.out.find("=== TIFF directory", at)) != std::string::npos) ++dirs, ++at;
    for (at = 0; (at = info.out.find("Compression Scheme: CCITT Group 4", at)) != std::string::npos; ++at) ++g4;
    EXPECT_EQ(dirs, n);
    EXPECT_EQ(g4, n);
    bool anyfine = false, anynormal = false;
    for (const FaxPage& p : f.pages) (p.fine ? anyfine : anynormal) = true;
    // Compared both ways: the resolution must show up when the file has such a page and be absent
    // when it has none.
    EXPECT_EQ(info.out.find("Resolution: 204, 196 pixels/inch") != std::string::npos, anyfine);
    EXPECT_EQ(info.out.find("Resolution: 204, 98 pixels/inch") != std::string::npos, anynormal);
    if (!f.pages[0].sender.empty()) {
      EXPECT_NE(info.out.find("DocumentName: " + f.pages[0].sender), std::string::npos);
    }
  }
}

TEST_F(Corpus, SkippedLinesAreTheViewersPcx) {
  fs::create_directory(dir / "s");
  Result r = exportall("--skip-lines -o s");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const FaxFile& f : files) {
    SCOPED_TRACE(f.name);
    // The viewer: "P" writes the page on view, "+" goes to the next one; each
    // key waits until the viewer waits for one, as a key that comes while a
    // page is decoded is answered with a beep that clears those behind it.
    std::string keys;
    // Three pages give "wait:1 P wait:1 + wait:1 P wait:1 + wait:1 P"; the first page is already
    // on view and needs no "+".
    for (std::size_t i = 0; i < f.pages.size(); ++i) keys += i == 0 ? "wait:1 P" : " wait:1 + wait:1 P";
    Result v = run(dir.root(), "RANFOLD_VIDEO=headless RANFOLD_KEYS='" + keys + "' " + RANFOLD_BIN_DIR +
                                 "/ranfold " + f.name);
    ASSERT_EQ(v.status, 0) << v.err;
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      std::string n = std::to_string(i + 1);
      fixture::Bitmap viewer = read_pnm_of(dir.root(), "pcxtoppm " + stem(f.name) + ".P" + n + " 2>/dev/null");
      const FaxPage& p = f.pages[i];
      // The viewer is held against the known page first, then the export against the viewer, so
      // both are tied to the same source.
      EXPECT_EQ(viewer, p.fine ? halved(p.image) : p.image) << "page " << n;
      EXPECT_EQ(read_pnm_of(dir.root(), "pngtopam s/" + stem(f.name) + "-" + n + ".png 2>/dev/null"), viewer);
    }
  }
}

TEST_F(Corpus, InfoJsonGivesThePageTable) {
  for (const FaxFile& f : files) {
    SCOPED_TRACE(f.name);
    Result r = run(dir.root(), exporter() + " --info --json " + f.name);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one document on one line";
    Json doc;
    std::string why;
    ASSERT_TRUE(parse_json(r.out, doc, why)) << why << "\n" << r.out;
    EXPECT_EQ(doc["file"].text, f.name);
    EXPECT_EQ(doc["container"].text, f.container);
    // A missing field would read as null too, but the lookup itself then records a failure, so
    // absence does not pass.
    EXPECT_EQ(doc["error"].kind, Json::NUL);
    EXPECT_TRUE(doc["dropped"].items.empty());
    ASSERT_EQ(doc["pages"].items.size(), f.pages.size());
    double previousend = 0;
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const Json& p = doc["pages"][i];
      const FaxPage& want = f.pages[i];
      EXPECT_EQ(p["label"].text, std::to_string(i + 1));
      EXPECT_EQ(p["index"].number, i + 1.0);
      EXPECT_EQ(p["lines"].number, want.image.height);
      EXPECT_EQ(p["bad_lines"].number, 0);
      EXPECT_EQ(p["bad_percent"].number, 0);
      EXPECT_EQ(p["resolution"].text, want.fine ? "fine" : "normal");
      EXPECT_TRUE(p["warnings"].items.empty());
      // Where the container states a page's start, that is it; pages of a
      // stream begin where the one before ended.
      double start = p["start"].number, end = p["end"].number;
      // want.start is 0 where no start is stated; if that is the first page, it has to begin at 0,
      // the initial previousend.
      EXPECT_EQ(start, want.start != 0 ? want.start : previousend);
      // The end may lie up to 2 short of the coded length but not beyond it: a start of 100 and a
      // length of 50 accept 148 to 150.
      EXPECT_GE(end, start + want.codedlen - 2);
      EXPECT_LE(end, start + want.codedlen);
      previousend = end;
      // rfind with position 0 can match only at the very start, so these are prefix tests.
      bool tiff = f.container.rfind("KORVEL", 0) == 0 || f.container.rfind("TIFF", 0) == 0;
      EXPECT_EQ(p["announced_lines"].number, tiff ? want.image.height : 0);
      if (want.sender.empty()) {
        EXPECT_EQ(p["sender"].kind, Json::NUL);
      } else {
        EXPECT_EQ(p["sender"].text, want.sender);
      }
      if (!want.date.empty()) {
        EXPECT_EQ(p["date"].text, want.date);
      }
      // Checked even where the corpus gives no date, so every page must report one of this length.
      EXPECT_EQ(p["date"].text.size(), 15u) << "dd-Mon-yy hh:mm";
    }
  }
}

TEST_F(Corpus, InfoTableNamesEveryPage) {
  Result r = exportall("-i");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const FaxFile& f : files) {
    std::string head = f.name + ": " + f.container + ", " + std::to_string(f.pages.size()) + " pages\n";
    EXPECT_NE(r.out.find(head), std::string::npos) << head << r.out;
  }
  EXPECT_NE(r.out.find("STATION 9"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace ranfold::exporter
