// Upper-memory blocks: the DOS link state and allocation strategy, saved and
// put back.
#pragma once
#include "host/types.h"

namespace ranfold {

class UMB {
 public:
  static Word oldStatus;
  static Word oldMode;
  static void init();
  static void done();
  static Bool on();
  static void off();
  static Word mode(Word mode);
};

}  // namespace ranfold
