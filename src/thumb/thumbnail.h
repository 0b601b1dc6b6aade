// The first page of a fax file as a small grey picture in its true
// proportions, for file managers: each pixel of the picture is the share of
// white in the part of the page it covers, so text stays legible as grey
// where a picked pixel would drop most of it. Normal-resolution pages have
// half as many lines an inch as dots across; the picture is square-pixelled.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::thumb {

// A page in the decoder's form: `rows` of `stride` bytes, leftmost pixel in
// the most significant bit, a set bit white, at its dots per inch.
struct PageBits {
  const Byte* rows = nullptr;
  std::size_t stride = 0;
  int width = 0;
  int lines = 0;
  int xdpi = 204;
  int ydpi = 98;
};

// Eight bits of grey a pixel, 255 white, `width` a row.
struct Grey {
  int width = 0;
  int height = 0;
  std::vector<Byte> pixels;
};

// The size of the page's picture at most `size` pixels on its longer side,
// in the page's proportions, and never more pixels across than the page has;
// each side at least 1.
void thumbsize(const PageBits& page, int size, int& width, int& height);

// The page averaged down (or its rows repeated) to width x height.
Grey downscale(const PageBits& page, int width, int height);

enum class Made { OK, NOTFAX, FAILED };

// The first page of the file at `path` as a picture at most `size` pixels
// on its longer side. NOTFAX when the file is readable but holds no fax page
// (a TIFF picture, a document); `problem` says why it was not made.
Made first_page(const char* path, int size, Grey& out, std::string& problem);

// The picture as a PNG file of grey pixels.
bool encode_grey_png(const Grey& pic, std::vector<Byte>& out);

}  // namespace ranfold::thumb
