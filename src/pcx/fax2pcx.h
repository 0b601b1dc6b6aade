// PCX writer and the export command.
#pragma once
#include "host/types.h"

namespace ranfold {

struct PcxRec {
  Byte zsoft, version, encoding, bitpix;
  Word dimens[4];
  Word hres, vres;
  Byte palette[48];
  Byte reserved, planes;
  Word byteline, paltype, xssize, yssize;
  Byte filler[54];
};
static_assert(sizeof(PcxRec) == 128);

extern PcxRec pcx;
extern File outfile;
extern Byte* outbuf;
extern Byte* outbufp;
extern Byte* outbufe;
extern Word outblocks;
extern Bool ioerr;
extern Word pcxline;
extern Word pcxgood;  // the last good line written, copied in goodlinebuf
extern Bool odd;
extern Byte badlinebuf[MAXSCANBYTES];
extern Byte goodlinebuf[MAXSCANBYTES];

// The page in the store as the picture of the page or piece named `label`
// (the page walk's name); without one, the name of the table's page.
void writepcx(const char* label);
void writepcx();
// The bytes that stand for a line under the damaged-line mode `mode`, for
// every picture written from the store: the line itself; the pattern line in
// mode 0; the last good line when a damaged line lies fewer than `mode` lines
// below it. A good line becomes the last good one (index and copy of its
// `bytes`; lastgood and pattern have room for as many).
const Byte* shownline(const Byte* scan, Bool bad, Word index, Word mode, Word& lastindex, Byte* lastgood,
                      const Byte* pattern, Word bytes = SCANBYTES);
// The extension of a page's picture: ".PCX" with its tail replaced by the
// page's label, so page 7 gives .P7, its second piece .P7B and page 23 .23.
// ext has room for the label and four more characters.
void pcxext(const char* label, char* ext);
// A picture's name takes the case of the fax file's name: the extension is
// lower-cased for a fax whose name has small letters and no capitals
// (fax.001 gives fax.p1, FAX.001 FAX.P1).
void pcxcase(const char* fn, char* ext);
// Opens the picture of the page beside the fax file; name has room for
// host::MAXPATH characters. The picture is written under a temporary name
// beside it, which pcxfin gives it when the picture is whole.
Bool pcxopen(const char* fn, const char* label, char* name);
Bool pcxopen(const char* fn, Word page, char* name);
// The next picture goes to the open file f. Its caller closes it and tells
// what failed (ioerr says whether a write did): the writer says nothing.
void pcxuse(File f);
void pcxinit(Word lines, Byte* buf);
Bool pcxout(ScanRef scan, Bool bad);
// Flushes, and closes a file of pcxopen; a picture from pcxopen then takes its name, or, after
// a failure, is removed, leaving any older picture of that name as it was.
// TRUE when all was written.
Bool pcxfin();
// Closes and removes a picture from pcxopen that will not be finished.
void pcxdrop();
void putoutbuf(Byte b);
void writeoutbuf();

}  // namespace ranfold
