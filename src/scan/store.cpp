// The scan-line store: the lines of the page on view, in blocks of nine lines
// from the heap and, beyond them, lines cut from one upper-memory block.
#include <cstring>

#include "container/faxhead.h"
#include "host/memory.h"
#include "scan/faxview.h"
#include "scan/umb.h"
#include "system/faxmisc.h"
#include "system/workbuf.h"

namespace ranfold {

ScanRef* scanlinep = nullptr;
Byte* badscan = nullptr;
Word lowscan = 0;
Word umbseg = 0;
Word lines = 0;
Word goodline = 0;
Word scanwidth = SCANPIXELS;
Word scanbytes = SCANBYTES;
Word maxscanline = 0;
Bool skiprows = FALSE;

void setmaxscanline(Word n) { maxscanline = n; }
void setskiprows(Bool on) { skiprows = on; }

namespace {

// The longest page the decoder hands over whole fits.
constexpr Word MAXSCAN = MAXPAGELINES;
constexpr Word BLOCKLINES = 9;
constexpr std::size_t BLOCKBYTES = BLOCKLINES * SCANBYTES;  // 1944
constexpr std::size_t RESERVE = 1000;

// The store's own record of its heap blocks: the vertical flip reorders the
// line references, so they cannot tell where a block starts.
struct {
  Byte** block = nullptr;
  Word count = 0;
  Word maxscan = 0;  // the tables have maxscan + 1 entries
  Word capacity = 0;  // lines of SCANBYTES obtained
  // Lines of MAXSCANBYTES for wide pages, as many as the others, and the
  // references to the others while they are in use.
  Byte* wide = nullptr;
  ScanRef* narrow = nullptr;
  bool widemode = false;
} store;

// No page has more than MAXSCAN lines, so a wish beyond it asks for MAXSCAN.
Word needed() { return maxscanline > MAXSCAN ? MAXSCAN : maxscanline; }

// Asked for nothing in particular (no page length), the store takes as many
// lines as it can have, up to the longest page.
Word tablesize(Word needscan) { return static_cast<Word>((needscan == 0 ? MAXSCAN : needscan) + BLOCKLINES); }

bool alloctables(Word maxscan) {
  std::size_t entries = static_cast<std::size_t>(maxscan) + 1;
  if (!allocfaxbuf()) return false;
  scanlinep = static_cast<ScanRef*>(host::heap_alloc(entries * sizeof(ScanRef)));
  if (scanlinep == nullptr) return false;
  for (std::size_t i = 0; i < entries; ++i) scanlinep[i] = nullptr;
  store.maxscan = maxscan;
  badscan = static_cast<Byte*>(host::heap_alloc(entries));
  if (badscan == nullptr) return false;
  store.block = static_cast<Byte**>(host::heap_alloc((maxscan / BLOCKLINES + 1) * sizeof(Byte*)));
  return store.block != nullptr;
}

// The nine entries of slack in the tables let every block be used whole: the
// last block taken starts below maxscan - 9 and so ends by maxscan.
Word takeheaplines(Word maxscan) {
  Word i = 0;
  while (i < maxscan - BLOCKLINES) {
    Byte* b = static_cast<Byte*>(host::heap_alloc(BLOCKBYTES));
    if (b == nullptr) break;
    store.block[store.count++] = b;
    for (Word k = 0; k < BLOCKLINES && i < maxscan; ++k) scanlinep[i++] = b + k * SCANBYTES;
  }
  return i;
}

// The largest free upper-memory block, cut into lines after the heap lines.
Word takeumblines(Word i, Word maxscan) {
  UMB::mode(0x40);
  Word seg = 0;
  int largest = host::allocmem(0xFFFF, &seg);
  if (largest >= 0 && host::allocmem(static_cast<Word>(largest), &seg) == -1) {
    umbseg = seg;
    Byte* base = host::dos_pointer(seg);
    DWord bytes = static_cast<DWord>(largest) * 16;
    DWord umbscan = bytes == 0 ? 0 : (bytes - 1) / SCANBYTES;
    DWord end = lowscan + umbscan < maxscan ? lowscan + umbscan : maxscan;
    for (; i < end; ++i) scanlinep[i] = base + static_cast<std::size_t>(i - lowscan) * SCANBYTES;
  } else {
    umbseg = 0;
  }
  UMB::mode(0);
  UMB::off();
  return i;
}

}  // namespace

Bool initscan() {
  setzoomtable();
  Word needscan = needed();
  Word maxscan = tablesize(needscan);
  if (!alloctables(maxscan)) {
    error(18);
    return FALSE;
  }
  void* reserve = host::heap_alloc(RESERVE);
  Word i = takeheaplines(maxscan);
  lowscan = i;
  umbseg = 0;
  UMB::init();
  if (lowscan < maxscan && UMB::on()) i = takeumblines(i, maxscan);
  host::heap_free(reserve);
  setmaxscanline(i);
  store.capacity = i;
  if (needscan != 0 && i < needscan) {
    error(19);
    return FALSE;
  }
  return TRUE;
}

void finscan() {
  host::heap_free(store.wide);
  host::heap_free(store.narrow);
  store.wide = nullptr;
  store.narrow = nullptr;
  store.widemode = false;
  scanwidth = SCANPIXELS;
  scanbytes = SCANBYTES;
  if (scanlinep != nullptr) {
    for (Word b = 0; b < store.count; ++b) host::heap_free(store.block[b]);
    store.count = 0;
    UMB::on();
    if (umbseg != 0) host::freemem(umbseg);
    umbseg = 0;
    for (Word i = 0; i <= store.maxscan; ++i) scanlinep[i] = nullptr;
    UMB::done();
    host::heap_free(scanlinep);
    scanlinep = nullptr;
  }
  host::heap_free(store.block);
  store.block = nullptr;
  if (badscan != nullptr) {
    host::heap_free(badscan);
    badscan = nullptr;
  }
  freefaxbuf();
  store.maxscan = 0;
  lowscan = 0;
}

Byte badmark(Word i, Word good) {
  Word d = static_cast<Word>(i - good);
  return i <= good ? 255 : d < 255 ? static_cast<Byte>(d) : 255;
}

Bool writescan(ScanRef scan, Bool bad) {
  // The last table entry is always empty, so a full store ends here; lines
  // beyond the table can only come from a caller that ignored FALSE.
  if (scanlinep == nullptr || lines > store.maxscan || scanlinep[lines] == nullptr) {
    showline(lines);
    return FALSE;
  }
  std::memcpy(scanlinep[lines], scan, scanbytes);
  if (bad) {
    badscan[lines] = badmark(lines, goodline);
  } else {
    badscan[lines] = 0;
    goodline = lines;
  }
  ++lines;
  showline(static_cast<Word>(lines - 1));
  return TRUE;
}

namespace {

bool takewide() {
  if (store.wide != nullptr) return true;
  std::size_t n = store.capacity;
  store.wide = static_cast<Byte*>(host::heap_alloc(n * MAXSCANBYTES));
  store.narrow = static_cast<ScanRef*>(host::heap_alloc((n + 1) * sizeof(ScanRef)));
  if (store.wide != nullptr && store.narrow != nullptr) return true;
  host::heap_free(store.wide);
  host::heap_free(store.narrow);
  store.wide = nullptr;
  store.narrow = nullptr;
  return false;
}

}  // namespace

Bool setscanwidth(Word pixels) {
  Word bytes = static_cast<Word>((pixels + 7) / 8);
  bool wide = bytes > SCANBYTES;
  if (scanlinep == nullptr) {
    // No store (the exporter keeps its lines itself): the width alone.
  } else if (wide && !store.widemode) {
    if (!takewide()) return FALSE;
    for (Word i = 0; i < store.capacity; ++i) {
      store.narrow[i] = scanlinep[i];
      scanlinep[i] = store.wide + static_cast<std::size_t>(i) * MAXSCANBYTES;
    }
  } else if (!wide && store.widemode) {
    for (Word i = 0; i < store.capacity; ++i) scanlinep[i] = store.narrow[i];
  }
  store.widemode = wide;
  scanwidth = pixels;
  // Even, as a PCX row must be.
  scanbytes = wide ? static_cast<Word>((bytes + 1) & ~1) : static_cast<Word>(SCANBYTES);
  return TRUE;
}

void clearscan() {
  lines = 0;
  goodline = 0;
}

}  // namespace ranfold
