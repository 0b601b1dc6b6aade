// The option globals that the whole viewer reads; set by the command line and
// changed later only by the key commands, the page decoder, the container
// reader, the store and the exporter, each through a setter.
#include "system/options.h"

namespace ranfold {

char fn[host::MAXPATH] = "";
Bool revbitord = FALSE;
Bool bitorderdef = FALSE;
Byte codingdef = 0xFF;
Bool inverse = FALSE;
Bool skipline = FALSE;
Bool skipdef = FALSE;
Word displaybad = 3;
Word dispbaddef = 3;
Bool silence = FALSE;
Bool showinfo = FALSE;
Word maxpagelen = 0;
Word maxscanline = 0;

void setrevbitord(Bool on) { revbitord = on; }
void setbitorderdef(Bool on) { bitorderdef = on; }
void setcodingdef(Byte coding) { codingdef = coding; }
void setinverse(Bool on) { inverse = on; }
void setskipline(Bool on) { skipline = on; }
void setskipdef(Bool on) { skipdef = on; }
void setdisplaybad(Word mode) { displaybad = mode; }
void setdispbaddef(Word mode) { dispbaddef = mode; }
void setsilence(Bool on) { silence = on; }
void setshowinfo(Bool on) { showinfo = on; }
void setmaxpagelen(Word mm) { maxpagelen = mm; }
void setmaxscanline(Word n) { maxscanline = n; }

OptionRecord saveoptions() {
  return {revbitord, bitorderdef, codingdef, inverse, skipline, skipdef, displaybad, dispbaddef,
          silence,   showinfo,    maxpagelen, maxscanline};
}

void restoreoptions(const OptionRecord& r) {
  revbitord = r.revbitord;
  bitorderdef = r.bitorderdef;
  codingdef = r.codingdef;
  inverse = r.inverse;
  skipline = r.skipline;
  skipdef = r.skipdef;
  displaybad = r.displaybad;
  dispbaddef = r.dispbaddef;
  silence = r.silence;
  showinfo = r.showinfo;
  maxpagelen = r.maxpagelen;
  maxscanline = r.maxscanline;
}

Word mmtolines(Word mm, Bool fine) {
  DWord r = fine ? 19600 : 9800;
  DWord n = (mm * r + 1270) / 2540;
  return n > 0xFFFF ? static_cast<Word>(0xFFFF) : static_cast<Word>(n);
}

}  // namespace ranfold
