// A TIFF held in memory, opened by libtiff through TIFFClientOpen.
#pragma once
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ranfold {

// A TIFF in memory for libtiff.
struct MemTiff {
  // Borrowed, not owned: the vector must outlive the TIFF handle and stay unchanged while libtiff
  // reads from it.
  const std::vector<std::uint8_t>* data;
  toff_t at = 0;
};

// Copies no more than is left and returns that count: with 100 bytes and the position at 90, a
// request for 20 yields 10, and the next one 0.
inline tsize_t memread(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<MemTiff*>(h);
  toff_t left = m->data->size() - std::min<toff_t>(m->at, m->data->size());
  tsize_t k = static_cast<tsize_t>(std::min<toff_t>(left, static_cast<toff_t>(n)));
  std::memcpy(buf, m->data->data() + m->at, static_cast<std::size_t>(k));
  m->at += static_cast<toff_t>(k);
  return k;
}
// Reports failure for every write, which keeps the data read-only.
inline tsize_t memwrite(thandle_t, tdata_t, tsize_t) { return -1; }
inline toff_t memseek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MemTiff*>(h);
  if (whence == SEEK_CUR) off += m->at;
  if (whence == SEEK_END) off += m->data->size();
  m->at = off;
  return off;
}
inline int memclose(thandle_t) { return 0; }
inline toff_t memsize(thandle_t h) { return static_cast<MemTiff*>(h)->data->size(); }
inline int memmap(thandle_t h, tdata_t* base, toff_t* size) {
  auto* m = static_cast<MemTiff*>(h);
  *base = const_cast<std::uint8_t*>(m->data->data());
  *size = m->data->size();
  return 1;
}
inline void memunmap(thandle_t, tdata_t, toff_t) {}

inline ::TIFF* openmemtiff(MemTiff& m) {
  // The address of m is the client handle, so m must stay in place until TIFFClose. The "m" in the
  // mode turns off libtiff's memory mapping, so the data comes through memread.
  return TIFFClientOpen("memory", "rm", &m, memread, memwrite, memseek, memclose, memsize, memmap, memunmap);
}

}  // namespace ranfold
