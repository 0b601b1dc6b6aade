// Scaffolding until the video modes land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "video/faxvinit.h"
namespace ranfold {
const Word gfx[5][6] = {};
Word gmode; Word oldmode = 3; Word fontsize; Byte* vgasave; Word vgasize; Bool screenmode = FALSE;
Byte* videobase; Word videooff; Word videolines; Byte cga;
void initview() { PENDING("initview"); }
void setview() { PENDING("setview"); }
void finview() { PENDING("finview"); }
}  // namespace ranfold
