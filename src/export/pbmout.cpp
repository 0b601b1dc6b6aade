#include "export/pbmout.h"

#include <string>

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic) {
  std::string head = "P4\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
  std::vector<Byte> out(head.begin(), head.end());
  out.reserve(out.size() + pic.bits.size());
  for (Byte b : pic.bits) out.push_back(static_cast<Byte>(~b));
  return out;
}

}  // namespace ranfold::exporter
