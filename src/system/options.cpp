// The user's options of this run and the page-length arithmetic.
#include "system/options.h"

namespace ranfold {

char fn[host::MAXPATH] = "";
Options options;

Word mmtolines(Word mm, Bool fine) {
  DWord r = fine ? 19600 : 9800;
  DWord n = (mm * r + 1270) / 2540;
  return n > 0xFFFF ? static_cast<Word>(0xFFFF) : static_cast<Word>(n);
}

}  // namespace ranfold
