// Masks for painting black runs into a scan line.
#include "decode/faxcheck.h"

namespace ranfold {

const Byte base2[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace ranfold
