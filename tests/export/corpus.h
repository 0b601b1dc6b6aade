// Fax files of every container kind, built from known page images with the
// project's own T.4 encoder and container writers, with what the exporter
// must find in each.
#pragma once
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/containers.h"

namespace ranfold::exporter::testing {

struct FaxPage {
  fixture::Bitmap image;
  bool fine = false;
  std::uint32_t start = 0;  // where the container puts its coded data; 0: not known
  std::string sender;       // as --info shows it; empty: none
  std::string date;         // empty: the file's own time
  std::size_t codedlen = 0; // bytes of coded data, end-of-page code included
};

struct FaxFile {
  std::string name;
  std::string container;  // the type label
  fixture::Bytes bytes;
  std::vector<FaxPage> pages;
};

// A page image of `lines` lines; the seed varies the picture.
fixture::Bitmap page_image(int lines, unsigned seed);
std::vector<std::uint8_t> coded(const fixture::Bitmap& b, bool msbfirst = false);

// The kinds: 0 bare stream, 1 ZFax, 2 QLIIFAX, 3 SF-MAIL, 4 Korvel,
// 5 TIFF-F (first bit in the most significant position).
constexpr int KINDS = 6;
// A file of that kind; the seed varies the pages and their lengths.
FaxFile fax_of_kind(int kind, unsigned seed);
// One file of each kind, seed 0.
std::vector<FaxFile> corpus();

}  // namespace ranfold::exporter::testing
