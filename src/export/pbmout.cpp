#include "export/pbmout.h"

#include <algorithm>
#include <string>

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic) {
  std::string head = "P4\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
  std::vector<Byte> out(head.size() + pic.bits.size());
  std::copy(head.begin(), head.end(), out.begin());
  // The store keeps 1 for white, PBM 1 for black. A plain loop over the
  // bytes, so that the compiler does it a vector at a time.
  Byte* q = out.data() + head.size();
  const Byte* p = pic.bits.data();
  for (std::size_t i = 0, n = pic.bits.size(); i < n; ++i) q[i] = static_cast<Byte>(~p[i]);
  return out;
}

}  // namespace ranfold::exporter
