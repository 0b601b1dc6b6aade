// The scan-line store: the lines of the page on view, in blocks of nine lines
// from the heap and, beyond them, lines cut from one upper-memory block.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "container/faxhead.h"
#include "host/memory.h"
#include "scan/faxview.h"
#include "scan/umb.h"
#include "system/faxmisc.h"
#include "system/workbuf.h"

namespace ranfold {

namespace {

// The longest page the decoder hands over whole fits.
constexpr Word MAXSCAN = MAXPAGELINES;
constexpr Word BLOCKLINES = 9;
constexpr std::size_t BLOCKBYTES = BLOCKLINES * SCANBYTES;  // 1944
constexpr std::size_t RESERVE = 1000;


// No page has more than MAXSCAN lines, so a wish beyond it asks for MAXSCAN.
Word needed(const Store& s) { return s.maxscanline > MAXSCAN ? MAXSCAN : s.maxscanline; }

// Asked for nothing in particular (no page length), the store takes as many
// lines as it can have, up to the longest page.
Word tablesize(Word needscan) { return static_cast<Word>((needscan == 0 ? MAXSCAN : needscan) + BLOCKLINES); }

bool alloctables(Store& s, Word maxscan) {
  std::size_t entries = static_cast<std::size_t>(maxscan) + 1;
  if (!allocfaxbuf()) return false;
  s.scanlinep = static_cast<ScanRef*>(host::heap_alloc(entries * sizeof(ScanRef)));
  if (s.scanlinep == nullptr) return false;
  for (std::size_t i = 0; i < entries; ++i) s.scanlinep[i] = nullptr;
  s.maxscan = maxscan;
  s.badscan = static_cast<Byte*>(host::heap_alloc(entries));
  if (s.badscan == nullptr) return false;
  s.block = static_cast<Byte**>(host::heap_alloc((maxscan / BLOCKLINES + 1) * sizeof(Byte*)));
  return s.block != nullptr;
}

// The nine entries of slack in the tables let every block be used whole: the
// last block taken starts below maxscan - 9 and so ends by maxscan.
Word takeheaplines(Store& s, Word maxscan) {
  Word i = 0;
  while (i < maxscan - BLOCKLINES) {
    Byte* b = static_cast<Byte*>(host::heap_alloc(BLOCKBYTES));
    if (b == nullptr) break;
    s.block[s.count++] = b;
    for (Word k = 0; k < BLOCKLINES && i < maxscan; ++k) s.scanlinep[i++] = b + k * SCANBYTES;
  }
  return i;
}

// The largest free upper-memory block, cut into lines after the heap lines.
Word takeumblines(Store& s, Word i, Word maxscan) {
  UMB::mode(0x40);
  Word seg = 0;
  int largest = host::allocmem(0xFFFF, &seg);
  if (largest >= 0 && host::allocmem(static_cast<Word>(largest), &seg) == -1) {
    s.umbseg = seg;
    Byte* base = host::dos_pointer(seg);
    DWord bytes = static_cast<DWord>(largest) * 16;
    DWord umbscan = bytes == 0 ? 0 : (bytes - 1) / SCANBYTES;
    DWord end = s.lowscan + umbscan < maxscan ? s.lowscan + umbscan : maxscan;
    for (; i < end; ++i) s.scanlinep[i] = base + static_cast<std::size_t>(i - s.lowscan) * SCANBYTES;
  } else {
    s.umbseg = 0;
  }
  UMB::mode(0);
  UMB::off();
  return i;
}

}  // namespace

Bool initscan(Store& s) {
  Word needscan = needed(s);
  Word maxscan = tablesize(needscan);
  if (!alloctables(s, maxscan)) {
    error(18);
    return FALSE;
  }
  void* reserve = host::heap_alloc(RESERVE);
  Word i = takeheaplines(s, maxscan);
  s.lowscan = i;
  s.umbseg = 0;
  s.umb.init();
  if (s.lowscan < maxscan && UMB::on()) i = takeumblines(s, i, maxscan);
  host::heap_free(reserve);
  s.maxscanline = i;
  s.capacity = i;
  if (needscan != 0 && i < needscan) {
    error(19);
    return FALSE;
  }
  return TRUE;
}

void finscan(Store& s) {
  host::heap_free(s.wide);
  host::heap_free(s.narrow);
  s.wide = nullptr;
  s.narrow = nullptr;
  s.widebytes = 0;
  s.widelines = 0;
  s.widemode = false;
  s.scanwidth = SCANPIXELS;
  s.scanbytes = SCANBYTES;
  if (s.scanlinep != nullptr) {
    for (Word b = 0; b < s.count; ++b) host::heap_free(s.block[b]);
    s.count = 0;
    UMB::on();
    if (s.umbseg != 0) host::freemem(s.umbseg);
    s.umbseg = 0;
    for (Word i = 0; i <= s.maxscan; ++i) s.scanlinep[i] = nullptr;
    s.umb.done();
    host::heap_free(s.scanlinep);
    s.scanlinep = nullptr;
  }
  host::heap_free(s.block);
  s.block = nullptr;
  if (s.badscan != nullptr) {
    host::heap_free(s.badscan);
    s.badscan = nullptr;
  }
  freefaxbuf();
  s.maxscan = 0;
  s.lowscan = 0;
}

Word linebytes(Word pixels) {
  Word bytes = static_cast<Word>((pixels + 7) / 8);
  // Even, as a PCX row must be.
  return bytes > SCANBYTES ? static_cast<Word>((bytes + 1) & ~1) : static_cast<Word>(SCANBYTES);
}

Byte badmark(Word i, Word good) {
  Word d = static_cast<Word>(i - good);
  return i <= good ? 255 : d < 255 ? static_cast<Byte>(d) : 255;
}

Bool writescan(Store& s, ScanRef scan, Bool bad) {
  // The last table entry is always empty, so a full store ends here; lines
  // beyond the table can only come from a caller that ignored FALSE.
  if (s.scanlinep == nullptr || s.lines > s.maxscan || s.scanlinep[s.lines] == nullptr) {
    return FALSE;
  }
  std::memcpy(s.scanlinep[s.lines], scan, s.scanbytes);
  if (bad) {
    s.badscan[s.lines] = badmark(s.lines, s.goodline);
  } else {
    s.badscan[s.lines] = 0;
    s.goodline = s.lines;
  }
  ++s.lines;
  return TRUE;
}

namespace {

// The wide lines for a page of `bytes` a line, taken anew when a wider page
// comes than the last.
bool takewide(Store& s, Word bytes) {
  if (s.wide != nullptr && s.widebytes >= bytes) return true;
  host::heap_free(s.wide);
  std::size_t n = std::min<std::size_t>(s.capacity, WIDESTORE / bytes);
  s.wide = static_cast<Byte*>(host::heap_alloc(n * bytes));
  if (s.narrow == nullptr) s.narrow = static_cast<ScanRef*>(host::heap_alloc((s.capacity + 1) * sizeof(ScanRef)));
  s.widebytes = bytes;
  s.widelines = static_cast<Word>(n);
  if (s.wide != nullptr && s.narrow != nullptr) return true;
  host::heap_free(s.wide);
  host::heap_free(s.narrow);
  s.wide = nullptr;
  s.narrow = nullptr;
  s.widebytes = 0;
  return false;
}

}  // namespace

Bool setscanwidth(Store& s, Word pixels) {
  Word bytes = static_cast<Word>((pixels + 7) / 8);
  bool wide = bytes > SCANBYTES;
  if (s.scanlinep == nullptr) {
    // A store not set up: the width alone.
  } else if (wide && (!s.widemode || s.widebytes < linebytes(pixels))) {
    if (s.widemode) for (Word i = 0; i < s.capacity; ++i) s.scanlinep[i] = s.narrow[i];
    s.widemode = false;
    if (!takewide(s, linebytes(pixels))) return FALSE;
    // Lines past those the wide set holds are not there: the store is full.
    for (Word i = 0; i < s.capacity; ++i) {
      s.narrow[i] = s.scanlinep[i];
      s.scanlinep[i] = i < s.widelines ? s.wide + static_cast<std::size_t>(i) * s.widebytes : nullptr;
    }
  } else if (!wide && s.widemode) {
    for (Word i = 0; i < s.capacity; ++i) s.scanlinep[i] = s.narrow[i];
  }
  s.widemode = wide;
  s.scanwidth = pixels;
  s.scanbytes = linebytes(pixels);
  return TRUE;
}

void clearscan(Store& s) {
  s.lines = 0;
  s.goodline = 0;
  s.flips = 0;
}

}  // namespace ranfold
