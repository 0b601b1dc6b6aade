// A fresh reader for each test: its own work buffer, options at their
// defaults, a temp dir of its own, and everything released afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "fixture/containers.h"
#include "fixture/testfiles.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold::testing {

namespace fs = std::filesystem;
using fixture::Bytes;

// What one table entry should hold; null texts are expected to be absent.
struct Entry {
  DWord pagepos;
  DWord pageend;
  Word lines;
  Byte high;
  Byte pagenum;
  const char* faxid = nullptr;
  const char* datetime = nullptr;
};

inline std::string text(const char* s) { return s ? s : "(none)"; }

inline void expect_entry(PageTable& ptab, int i, const Entry& e) {
  SCOPED_TRACE("entry " + std::to_string(i));
  EXPECT_EQ(ptab[i].pagepos, e.pagepos);
  EXPECT_EQ(ptab[i].pageend, e.pageend);
  EXPECT_EQ(ptab[i].lines, e.lines);
  EXPECT_EQ(ptab[i].high, e.high);
  EXPECT_EQ(ptab[i].pagenum, e.pagenum);
  EXPECT_EQ(text(ptab[i].faxid), text(e.faxid));
  EXPECT_EQ(text(ptab[i].datetime), text(e.datetime));
}

// Entries 1 onward, the look-ahead entry included.
inline void expect_pages(PageTable& ptab, const std::vector<Entry>& want) {
  for (std::size_t i = 0; i < want.size(); ++i) expect_entry(ptab, static_cast<int>(i) + 1, want[i]);
}

// A coded page stand-in: the reader never looks inside the data.
inline Bytes payload(std::size_t n, std::uint8_t seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

inline char* owned(const char* s) {
  char* t = static_cast<char*>(std::malloc(std::strlen(s) + 1));
  std::strcpy(t, s);
  return t;
}

// Each test reads into a document of its own; its members are named here as
// the readers name them.
class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stale bytes that look like a header catch reads past the file's end.
    for (std::size_t i = 0; i < FAXBUFSIZE; ++i) faxbuf[i] = "ZyXEL\xFF\xFF"[i % 7];
    options.inverse = options.skipline = options.skipdef = FALSE;
    options.maxpagelen = 0;
  }

  const char* readhead(const char* path) { return doc.readhead(path); }
  void closefax() { doc.closefax(); }
  void expect_entry(int i, const Entry& e) { testing::expect_entry(ptab, i, e); }
  void expect_pages(const std::vector<Entry>& want) { testing::expect_pages(ptab, want); }
  const Byte* rec2val(DWord pos, DWord count) { return ranfold::rec2val(doc, pos, count); }
  char* rec2str(const IfdRec& rec, char*& inforce) { return ranfold::rec2str(doc, rec, inforce); }
  char* rec2time(const IfdRec& rec, char*& inforce) { return ranfold::rec2time(doc, rec, inforce); }

  fs::path put(const Bytes& b, const std::string& name = "FAX.BIN") {
    fs::path p = dir / name;
    fixture::write_file(p, b);
    return p;
  }

  // Writes the file and reads it; the label, or "(none)".
  std::string open(const Bytes& b, const std::string& name = "FAX.BIN") {
    closefax();
    return text(readhead(put(b, name).c_str()));
  }

  FaxFile doc;
  PageTable& ptab = doc.ptab;
  Word& page = doc.page;
  Word& maxpages = doc.maxpages;
  File& faxfile = doc.faxfile;
  DWord& faxsize = doc.faxsize;
  Word& maxscanread = doc.maxscanread;
  Word& leftout = doc.leftout;
  std::vector<LeftOut>& leftpages = doc.leftpages;
  Byte* faxbuf = doc.faxbuf;
  TempDir tmp;
  fs::path dir = tmp.root();
};

}  // namespace ranfold::testing
