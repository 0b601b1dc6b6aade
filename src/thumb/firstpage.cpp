// The first page of a file through the viewer's own page walk, decoded
// whole and away from any keys.
#include <cerrno>
#include <cstring>
#include <utility>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "page/pagelines.h"
#include "page/pagewalk.h"
#include "thumb/thumbnail.h"

namespace ranfold::thumb {

Made first_page(const char* path, int size, Grey& out, std::string& problem) {
  Fax doc;
  doc.breakoff = nullptr;
  errno = 0;
  if (doc.readhead(path) == nullptr) {
    problem = doc.notfax != 0 ? "it is a directory" : std::strerror(errno != 0 ? errno : ENOENT);
    return doc.notfax != 0 ? Made::NOTFAX : Made::FAILED;
  }
  if (doc.nofax() != 0 || doc.maxpages == 0) {
    problem = "it holds no fax page";
    return Made::NOTFAX;
  }
  PageWalk walk(doc, 0);
  Word page = 1;
  DRes res = walk.load(page, nullptr);
  const PageLines& lines = walk.lines();
  if (res == ESC || res == NOSCAN || lines.count() == 0) {
    problem = "its first page gives no line";
    return Made::FAILED;
  }
  const PageRec& rec = doc.ptab[page];
  // The stored rows' resolutions, the other way round for a page its
  // Orientation turns a quarter.
  Word across = rec.xres != 0 ? rec.xres : 204;
  Word down = rec.yres != 0 ? rec.yres : rec.high != 0 ? 196 : 98;
  if (walk.quarter()) std::swap(across, down);
  PageBits bits{lines.rows(), lines.bytes(), walk.width(), lines.count(), across, down};
  int w = 0, h = 0;
  thumbsize(bits, size, w, h);
  out = downscale(bits, w, h);
  return Made::OK;
}

}  // namespace ranfold::thumb
