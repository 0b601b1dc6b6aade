// Scan-line store, screen rendering and zoom, image transforms.
#pragma once
#include <array>
#include <cstddef>

#include "host/types.h"
#include "scan/umb.h"

namespace ranfold {

struct PageView;
struct VideoModes;

// The store: the lines of the page on view, each with its mark (0 for a
// good line, else the distance to the last good one above it).
struct Store {
  ScanRef* scanlinep = nullptr;
  Byte* badscan = nullptr;
  Word lowscan = 0;  // lines from the heap; those beyond come from upper memory
  Word umbseg = 0;
  Word lines = 0;  // lines of the page in the store
  Word goodline = 0;
  // The page in the store: its own width in pixels, and the bytes each of
  // its lines takes: SCANBYTES for pages up to SCANPIXELS wide (narrower
  // ones are padded white on the right), (width + 7) / 8 for wider ones.
  Word scanwidth = SCANPIXELS;
  Word scanbytes = SCANBYTES;
  // The store's own record of its heap blocks: the vertical flip reorders
  // the line references, so they cannot tell where a block starts.
  Byte** block = nullptr;
  Word count = 0;
  Word maxscan = 0;   // the tables have maxscan + 1 entries
  Word capacity = 0;  // lines of SCANBYTES obtained
  // Lines of `widebytes` for wide pages, as many as the others up to
  // WIDESTORE bytes in all, and the references to the others while they are
  // in use.
  Byte* wide = nullptr;
  ScanRef* narrow = nullptr;
  Word widebytes = 0;
  Word widelines = 0;
  bool widemode = false;
  UMB umb;  // the user's upper-memory state, put back by finscan
  // One line in `rowstep` of the page in the store is shown on the screen
  // and in its picture (1: every line; 2: every other, as on fine pages):
  // the user's choice or the page's resolution decides (skipping and
  // rowstep in system/options.h), for each page the viewer shows.
  Word rowstep = 1;
  // The page's pixels per inch across where they are not the fax's 204 (0):
  // the screen shows such a page as wide as a page of 204 would be.
  Word xres = 0;
  // The mirrors of the page in the store since it was put there: both
  // together are a half turn, which the status line tells.
  Byte flips = 0;
  // Lines the store is asked to hold until initscan (0: as many as it can
  // have, up to the longest page, and no error when it gets fewer), then the
  // lines it holds.
  Word maxscanline = 0;
};
constexpr Byte FLIPPEDACROSS = 1, FLIPPEDDOWN = 2, FLIPPEDBOTH = 3;

// The bytes a line of a page `pixels` wide takes in a store.
Word linebytes(Word pixels);
// The most bytes the lines of a wide page take in a store: a page of
// 32,768 pixels keeps its first 16,384 lines, one of 4,864 more lines than
// any page has.
constexpr std::size_t WIDESTORE = 64u << 20;

Bool initscan(Store& s);
// Makes the store ready for the lines of a page `pixels` wide. The lines of
// a page wider than SCANPIXELS come from a second set taken when the first
// such page is stored; false, leaving lines of SCANBYTES, when it cannot be
// had. A store not set up takes the width alone.
Bool setscanwidth(Store& s, Word pixels);
void finscan(Store& s);
// Empties the store for a new page.
void clearscan(Store& s);
// Adds a line below the last one; FALSE when the store is full.
Bool writescan(Store& s, ScanRef scan, Bool bad);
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

// The renderer of a run: its tables, the store and the view it shows, the
// graphics screen it draws on and the page view it tells when lines are
// drawn again (each lent by the viewer; without a screen nothing is drawn).
struct Renderer {
  RenderTables tables;
  Store* store = nullptr;
  ScreenView* view = nullptr;
  const VideoModes* screen = nullptr;
  PageView* pv = nullptr;
};

void showline(Renderer& r, Word dy);
// Adds a line to the renderer's store and shows it, as the viewer shows the
// decoder's lines as they come; FALSE when the store is full (its row then
// shows the padding).
Bool showscan(Renderer& r, ScanRef scan, Bool bad);
// The line the screen shows for page line dy of the store (a damaged line
// may show another); null beyond the page.
const Byte* shownline(const Store& s, Word dy);
void showzoom(Renderer& r, const Byte* scan, Word off);
void showsqz(Renderer& r, const Byte* scan, Word off);
void movefax(Renderer& r);
void addpadlines(Renderer& r);
// The largest useful horizontal position `x` at the current zoom.
Word xlimit(const Renderer& r);

// The transforms; `shown`, when given, is the renderer that shows the store
// and draws each line changed again.
void vertflip(Store& s);
void horflip(Store& s, Renderer* shown);
void flipfax(Store& s, Renderer* shown);
void invertfax(Store& s, Renderer* shown);

}  // namespace ranfold
