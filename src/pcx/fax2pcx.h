// PCX writer and the export command.
#pragma once
#include "host/file.h"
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

// One picture being written: its header, where its bytes go and how far it
// has come. Each picture has its own; the output buffer is lent to it.
struct PcxWriter {
  PcxRec pcx{};
  File outfile = -1;
  Byte* outbuf = nullptr;
  Byte* outbufp = nullptr;
  Byte* outbufe = nullptr;
  Word outblocks = 0;
  Bool ioerr = FALSE;
  // The picture's file is the writer's own (pcxopen), not one a caller gave
  // it (pcxuse): only then does the writer close it and say what failed; the
  // caller of pcxuse does both itself, so a failure is told once.
  Bool ownfile = FALSE;
  Word pcxline = 0;
  Word pcxgood = 0;  // the last good line written, copied in goodlinebuf
  // One line of every `step` is written, the first of each step lines (the
  // store's rowstep; 1 writes every line).
  Word step = 1;
  Word width = SCANPIXELS;    // pixels of a row
  Word linebytes = SCANBYTES;  // bytes of a line given to pcxout
  bool selfname = false;  // pcxopen refused: the picture's name is the fax file's
  // Where the picture from pcxopen lies until it is whole, and its name then.
  char tempname[host::MAXPATH] = "";
  char finalname[host::MAXPATH] = "";
  Byte badlinebuf[MAXSCANBYTES] = {};
  Byte goodlinebuf[MAXSCANBYTES] = {};
};

struct Store;

// Writes the page in the store as a picture beside the fax file, with the
// progress, the stop key and the messages of the viewer's export, as the
// picture of the page or piece named `label` (the page walk's name).
void writepcx(PcxWriter& w, const Store& s, const char* label);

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
// Opens the picture of the page named `label` (pagename) beside the fax
// file; name has room for host::MAXPATH characters. The picture is written
// under a temporary name beside it, which pcxfin gives it when the picture
// is whole.
Bool pcxopen(PcxWriter& w, const char* fn, const char* label, char* name);
// The next picture goes to the open file f. Its caller closes it and tells
// what failed (ioerr says whether a write did): the writer says nothing.
void pcxuse(PcxWriter& w, File f);
// Starts a picture of `lines` rows of the writer's width.
void pcxinit(PcxWriter& w, Word lines, Byte* buf);
Bool pcxout(PcxWriter& w, ScanRef scan, Bool bad);
// Flushes, and closes a file of pcxopen; a picture from pcxopen then takes its name, or, after
// a failure, is removed, leaving any older picture of that name as it was.
// TRUE when all was written.
Bool pcxfin(PcxWriter& w);
// Closes and removes a picture from pcxopen that will not be finished.
void pcxdrop(PcxWriter& w);
void putoutbuf(PcxWriter& w, Byte b);
void writeoutbuf(PcxWriter& w);

}  // namespace ranfold
