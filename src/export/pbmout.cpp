#include "export/pbmout.h"

#include <algorithm>
#include <string>

namespace ranfold::exporter {

std::size_t encode_pbm(const Picture& pic, std::vector<Byte>& out) {
  std::string head = "P4\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
  std::size_t rowbytes = (static_cast<std::size_t>(pic.width) + 7) / 8;
  std::size_t n = head.size() + rowbytes * static_cast<std::size_t>(pic.height);
  if (out.size() < n) out.resize(n);
  std::copy(head.begin(), head.end(), out.begin());
  // The store keeps 1 for white, PBM 1 for black. A plain loop over the
  // bytes, so that the compiler does it a vector at a time.
  Byte* q = out.data() + head.size();
  for (int r = 0; r < pic.height; ++r, q += rowbytes) {
    const Byte* p = pic.row(r);
    for (std::size_t i = 0; i < rowbytes; ++i) q[i] = static_cast<Byte>(~p[i]);
  }
  return n;
}

std::vector<Byte> encode_pbm(const Picture& pic) {
  std::vector<Byte> out;
  out.resize(encode_pbm(pic, out));
  return out;
}

}  // namespace ranfold::exporter
