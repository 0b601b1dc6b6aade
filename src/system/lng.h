// The language file: numbered NUL-terminated texts.
#pragma once
#include "system/types.h"

namespace ranfold {

Word openLng(const char* fileName);
void closeLng();
char* getLng(Word n);
char* getLngKey(Word n);

}  // namespace ranfold
