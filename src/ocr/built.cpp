#include "ocr/ocr.h"

// RANFOLD_OCR is set by the build when it makes the engine's module.
namespace ranfold::ocr {

bool built_with_engine() {
#ifdef RANFOLD_OCR
  return true;
#else
  return false;
#endif
}

}  // namespace ranfold::ocr
