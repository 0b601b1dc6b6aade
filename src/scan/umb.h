// Upper-memory blocks: the DOS link state and allocation strategy, saved and
// put back.
#pragma once
#include "host/types.h"

namespace ranfold {

// The user's state, kept by the store from init to done.
class UMB {
 public:
  Word oldStatus = 0;
  Word oldMode = 0;
  void init();
  void done();
  static Bool on();
  static void off();
  static Word mode(Word mode);
};

}  // namespace ranfold
