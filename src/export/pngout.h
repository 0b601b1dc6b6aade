// PNG of one bit per pixel of grey, a set bit white, with the page's
// physical resolution. The chunks are written here and the picture data
// compressed with libdeflate, which on fax pages is about three times as
// fast as zlib and compresses a little better.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

// The compressor and the filtered rows, kept from picture to picture by
// whoever writes several.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The whole file in `out`; false with the reason when it cannot be made.
  bool encode(const Picture& pic, std::vector<Byte>& out, std::string& problem);
  // The same for a picture whose rows are not at hand (pic's are not
  // read): `rows` hands each in turn to the function it is given, and
  // returns false when they could not be had (`problem` then stays empty).
  using RowPut = std::function<void(const Byte* row)>;
  bool encode(const Picture& pic, const std::function<bool(const RowPut&)>& rows, std::vector<Byte>& out,
              std::string& problem);

 private:
  bool compress(const Picture& pic, std::vector<Byte>& out, std::string& problem);
  void* compressor_;
  std::vector<Byte> rows_;
};

// The same through an encoder of its own.
bool encode_png(const Picture& pic, std::vector<Byte>& out, std::string& problem);

}  // namespace ranfold::exporter
