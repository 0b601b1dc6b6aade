// The labels of a page: its name in the fax, its length and its share of
// damaged lines.
#include <cstdio>

#include "container/faxhead.h"
#include "container/piecelabel.h"
#include "system/lng.h"

namespace ranfold {

namespace {

// The letters of a piece of a cut page: the pieces share the fax's page
// number, so the k-th entry with that number is the k-th piece; none for a
// page that is not cut.
void piecename(PageTable& ptab, Word maxpages, Word page, char* letters) {
  Word num = ptab[page].pagenum;
  unsigned k = 0;
  for (Word i = 0; i <= page; ++i)
    if (ptab[i].pagenum == num) ++k;
  // The first piece is only known to be one when a second follows it. The
  // look-ahead entry is no piece, even where it shares the page's number.
  if (k < 2 && !(page + 1 <= maxpages && ptab[page + 1].pagenum == num)) k = 0;
  pieceletters(k, letters);
}

}  // namespace

const char* FaxFile::pagename(Word page) {
  Word num = ptab[page].pagenum;
  if (num == 0) {
    std::snprintf(namepage, sizeof namepage, "%u", static_cast<unsigned>(page));
    return namepage;
  }
  char letters[PIECELETTERS];
  piecename(ptab, maxpages, page, letters);
  std::snprintf(namepage, sizeof namepage, "%u%s", static_cast<unsigned>(num), letters);
  return namepage;
}

const char* FaxFile::pagelen(Word lines, Bool fine) { return pagelenat(lines, 0, fine); }

const char* FaxFile::pagelenat(Word lines, Word perinch, Bool fine) {
  DWord r = perinch != 0 ? perinch * 100u : fine ? 19600 : 9800;
  DWord tenths = static_cast<DWord>(lines) * 25400 / r;
  DWord mm = (tenths + 5) / 10;
  const char* fmt = getLng(24);
  // The language file's format is checked against its two numbers when it is
  // loaded; without the text the length still reads as centimetres.
  if (fmt == nullptr) fmt = "%u.%u cm";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(lenpage, sizeof lenpage, fmt, static_cast<unsigned>(mm / 10),
                static_cast<unsigned>(mm % 10));
#pragma GCC diagnostic pop
  return lenpage;
}

Word pagebad(Word lines, Word badlines) {
  if (lines == 0) return 100;
  DWord share = (static_cast<DWord>(badlines) * 100 + lines / 2) / lines;
  return static_cast<Word>(share);
}

}  // namespace ranfold
