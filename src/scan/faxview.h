// Scan-line store, screen rendering and zoom, image transforms.
#pragma once
#include <array>

#include "host/types.h"

namespace ranfold {

struct PageView;
struct VideoModes;

// The store.
extern ScanRef* scanlinep;
extern Byte* badscan;
extern Word lowscan;
extern Word umbseg;
extern Word lines;     // lines of the page in the store
extern Word goodline;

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

// What the emulated screen shows of the page: the page line at its top
// (y, at most ymax), the position across (x) and the width (zoom: half
// size, whole line, full size).
struct ScreenView {
  Word x = 0;
  Word y = 0;
  Word ymax = 0;
  Word zoom = 0;
};

// The halving of pixel pairs (a byte's even pixels as four bits) and the
// pattern line shown for damaged lines.
extern const std::array<Byte, 256> zoomtab;
extern const std::array<Byte, MAXSCANBYTES> badscanbuf;

// The renderer's own tables: the rows it builds, the squeezed one with its
// margins.
struct RenderTables;
void setzoomtable(RenderTables& t);
struct RenderTables {
  Byte sqzary[80];
  Byte zoomary[80];
  RenderTables() { setzoomtable(*this); }
};

// The renderer of a run: its tables, the view it shows, the graphics screen
// it draws on and the page view it tells when lines are drawn again (each
// lent by the viewer; without a screen nothing is drawn).
struct Renderer {
  RenderTables tables;
  ScreenView* view = nullptr;
  const VideoModes* screen = nullptr;
  PageView* pv = nullptr;
};
// The renderer the store's lines and every drawing function below go to;
// none outside a run of the viewer: then nothing is drawn.
void renderwith(Renderer* r);
Renderer* renderer();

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
