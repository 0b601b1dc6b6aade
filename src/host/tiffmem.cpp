/*
 * Lets libtiff use a growing byte vector as its file: the address of the TiffMemory travels as the
 * client handle, and reads, writes and seeks share its one position.
 */
#include "host/tiffmem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ranfold::host {
namespace {

TiffMemory& memoryof(thandle_t h) { return *static_cast<TiffMemory*>(h); }

tmsize_t memread(thandle_t h, void* buf, tmsize_t n) {
  TiffMemory& m = memoryof(h);
  if (n <= 0 || m.pos >= m.bytes.size()) return 0;
  // A read near the end is cut short: at position 6 of 8 bytes, a request for 4 yields 2.
  std::size_t k = std::min(static_cast<std::size_t>(n), m.bytes.size() - m.pos);
  std::memcpy(buf, m.bytes.data() + m.pos, k);
  m.pos += k;
  return static_cast<tmsize_t>(k);
}

tmsize_t memwrite(thandle_t h, void* buf, tmsize_t n) {
  TiffMemory& m = memoryof(h);
  if (n < 0) return -1;
  std::size_t end = m.pos + static_cast<std::size_t>(n);
  // Writing past the end fills the gap with zeros: 4 bytes at position 10 of 8 grow the vector to
  // 14.
  if (end > m.bytes.size()) m.bytes.resize(end);
  std::memcpy(m.bytes.data() + m.pos, buf, static_cast<std::size_t>(n));
  m.pos = end;
  return n;
}

toff_t memseek(thandle_t h, toff_t off, int whence) {
  TiffMemory& m = memoryof(h);
  std::size_t base = whence == SEEK_CUR ? m.pos : whence == SEEK_END ? m.bytes.size() : 0;
  m.pos = base + static_cast<std::size_t>(off);
  return static_cast<toff_t>(m.pos);
}

toff_t memsize(thandle_t h) { return memoryof(h).bytes.size(); }
// Closing leaves the bytes with their owner, so they can be opened again for reading.
int memclose(thandle_t) { return 0; }
// Zero means no mapping, so libtiff reads through memread.
int nomap(thandle_t, void**, toff_t*) { return 0; }
void nounmap(thandle_t, void*, toff_t) {}

}  // namespace

TIFF* tiffmem_open(TiffMemory& m, const char* name, const char* mode, TIFFOpenOptions* opts) {
  return TIFFClientOpenExt(name, mode, &m, memread, memwrite, memseek, memclose, memsize, nomap, nounmap, opts);
}

}  // namespace ranfold::host
