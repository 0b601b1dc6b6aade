// Scan-line store, screen rendering and zoom, image transforms.
#pragma once
#include "host/types.h"

namespace ranfold {

// The store.
extern ScanRef* scanlinep;
extern Byte* badscan;
extern Word lowscan;
extern Word umbseg;
extern Word lines;     // lines of the page in the store
extern Word goodline;
// Lines the store is asked to hold until initscan (0: as many as it can
// have, up to the longest page, and no error when it gets fewer), then the
// lines it holds; the store's own, set before it is made.
extern Word maxscanline;
void setmaxscanline(Word n);
// Every other line of the page in the store is left out on the screen and
// in its picture: the user's choice or the page's resolution decides
// (skipping in system/options.h), for each page the viewer shows.
extern Bool skiprows;
void setskiprows(Bool on);

// The page in the store: its own width in pixels, and the bytes each of its
// lines takes: SCANBYTES for pages up to SCANPIXELS wide (narrower ones are
// padded white on the right), (width + 7) / 8 for wider ones.
extern Word scanwidth;
extern Word scanbytes;

Bool initscan();
// Makes the store ready for the lines of a page `pixels` wide. The lines of
// a page wider than SCANPIXELS come from a second set taken when the first
// such page is stored; false, leaving lines of SCANBYTES, when it cannot be
// had. Without a store only the width is set.
Bool setscanwidth(Word pixels);
void finscan();
// Empties the store for a new page.
void clearscan();
// Adds a line below the last one and shows it; FALSE when the store is full.
Bool writescan(ScanRef scan, Bool bad);
// The mark of damaged line `i` whose nearest good line above is `good` (0
// when there is none): the distance to it, 255 at most and for line 0 itself.
Byte badmark(Word i, Word good);

// The renderer.
extern Word zoom;
extern Word x;
extern Word y;
extern Word ymax;
extern Byte sqzary[80];
extern Byte zoomary[80];
extern Byte zoomtab[256];
extern Byte badscanbuf[MAXSCANBYTES];

void setzoomtable();
void showline(Word dy);
// The line the screen shows for page line dy (a damaged line may show
// another); null beyond the page.
const Byte* shownline(Word dy);
void showzoom(const Byte* scan, Word off);
void showsqz(const Byte* scan, Word off);
void movefax();
void addpadlines();
// The largest useful horizontal position `x` at the current zoom.
Word xlimit();

// The transforms.
void vertflip();
void horflip();
void flipfax();
void invertfax();

}  // namespace ranfold
