// Puts coded bytes in a file of a private temp directory and opens it in a
// document, the way the container reader would: the decoder's file and
// size, in a document of the test's own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "decode/fax.h"
#include "decode/faxpage.h"
#include "fixture/bitmap.h"
#include "fixture/testfiles.h"
#include "host/types.h"

namespace ranfold::test {

// A fresh directory, removed with everything in it at destruction.
using TempDir = ranfold::testing::TempDir;

// The open fax file for one test, in a document of its own made with the
// reading options `o`, or in the test's document `d`.
class FaxInput {
 public:
  explicit FaxInput(const std::vector<std::uint8_t>& data, const ReadOptions& o = {});
  FaxInput(Fax& d, const std::vector<std::uint8_t>& data);
  ~FaxInput();
  FaxInput(const FaxInput&) = delete;
  FaxInput& operator=(const FaxInput&) = delete;
  // readinit at start for a page that ends at end (the file size for 0).
  void startpage(DWord start = 0, DWord end = 0);

 private:
  TempDir dir_;
  std::unique_ptr<Fax> own_;

 public:
  Fax& doc;
  Decoder& dec;
};

struct Line {
  Word len;
  bool blank;
  std::vector<Byte> scan;  // 216 bytes
};
Line nextline(Decoder& d);
inline Line nextline(FaxInput& in) { return nextline(in.dec); }

// 216 bytes of a line made of these runs (white first), cut at 1728 pixels.
std::vector<Byte> scanofruns(const std::vector<int>& runs);

// No key arrives until the test pushes one (headless mode otherwise sends Esc
// at intervals, which would stop a decode).
void nokeys();

// The lines of a page through the line decoders of faxcoding.h, up to the
// end of its data; empty lines are left out.
struct Decoded {
  std::vector<Word> lens;
  std::vector<bool> bad;
  std::vector<bool> twod;
  fixture::Bitmap image;  // 1 = black
};
Decoded decodeall(const std::vector<std::uint8_t>& data, Coding c, int width, bool serial = false,
                  int maxlines = 20000, bool aligned = false, const ReadOptions& o = {});


}  // namespace ranfold::test
