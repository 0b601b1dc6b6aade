// Video modes: adapter detection, entering and leaving graphics, geometry.
#pragma once
#include "host/types.h"

namespace ranfold {

extern const Word gfx[5][6];
extern Word gmode;
extern Word oldmode;
extern Word fontsize;
extern Byte* vgasave;
extern Word vgasize;
extern Byte* videobase;
extern Word videooff;
extern Word videolines;
extern Byte cga;

// The adapter the user named on the command line.
void setgmode(Word mode);
void initview();
void setview();
void finview();

}  // namespace ranfold
