/*
 * Works out page sizes in points from a picture's pixels and resolution, places a picture on a
 * sheet, and turns TIFF dates into PDF dates.
 */
#include "export/pdfout.h"

#include <algorithm>
#include <cstdio>

namespace ranfold::exporter {
namespace {

constexpr double POINTS_PER_MM = 72 / 25.4;

// The three standard fax lines and the sheets they span.
double line_mm(int width) {
  // Other widths count at 1728 pels to 210 mm, so 864 pels give 105 mm.
  switch (width) {
    case 2048: return 250;  // B4
    case 2432: return 297;  // A3
    default: return width * 210.0 / 1728;
  }
}

bool fax_resolution(const Picture& pic) {
  return pic.xdpi == 204 && (pic.ydpi == 98 || pic.ydpi == 196);
}

}  // namespace

PageSize pdf_page_size(const Picture& pic) {
  // A standard fax line takes its nominal width: 1728 pels make 595.28 points, where 204 dots an
  // inch would give 609.88.
  if (!fax_resolution(pic))
    return {pic.width * 72.0 / pic.xdpi, pic.height * 72.0 / pic.ydpi};
  double lines_per_mm = pic.ydpi == 196 ? 7.7 : 3.85;
  return {line_mm(pic.width) * POINTS_PER_MM, pic.height / lines_per_mm * POINTS_PER_MM};
}

Placement place_on_paper(const Picture& pic, PageSize paper) {
  double w = pic.width * 72.0 / pic.xdpi, h = pic.height * 72.0 / pic.ydpi;
  // The cap of 1.0 lets a picture shrink to fit but never grow.
  double scale = std::min({1.0, paper.width / w, paper.height / h});
  w *= scale;
  h *= scale;
  // PDF counts y upwards from the bottom edge, so this sets the picture against the top, centred
  // across.
  return {(paper.width - w) / 2, paper.height - h, w, h};
}

std::string pdf_date(const std::string& tiffdate) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = '\0';
  // `tail` matches only when something follows the seconds; that makes the count 7 and the date is
  // refused, as is one with fields short.
  if (std::sscanf(tiffdate.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
  return buf;
}

}  // namespace ranfold::exporter
