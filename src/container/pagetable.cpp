// The page table: where each page of the open file lies, with its texts.
// Every sender and date text belongs to exactly one entry; moving an entry
// moves the ownership with it, so finptab frees each text once.
#include <cstdlib>

#include "container/faxhead.h"

namespace ranfold {

PageRec ptab[MAXPTAB] = {};
Word page = 1;
Word maxpages = 0;

namespace {

// Moves entry `from` to `to`; `from` keeps its numbers but gives up its texts.
void moveentry(int from, int to) {
  ptab[to] = ptab[from];
  ptab[from].datetime = nullptr;
  ptab[from].faxid = nullptr;
}

bool owned(const char* text) {
  for (const PageRec& r : ptab)
    if (text == r.datetime || text == r.faxid) return true;
  return false;
}

// A page that cannot be taken in must not leak the texts handed over with it;
// a text still held by an entry stays with that entry.
void discard(const PageRec& npage) {
  if (npage.datetime && !owned(npage.datetime)) std::free(npage.datetime);
  if (npage.faxid && npage.faxid != npage.datetime && !owned(npage.faxid)) std::free(npage.faxid);
}

void merge(PageRec& c, const PageRec& npage) {
  if (c.pagepos == 0) c.pagepos = npage.pagepos;
  if (c.pageend == 0) c.pageend = npage.pageend;
  if (c.lines == 0) c.lines = npage.lines;
}

}  // namespace

// A full table takes no further page: the new page is dropped and the table
// stays as it was, as if the decoder had found nothing after the last page.
void addpage(Word page, const PageRec& npage) {
  if (page + 1 >= MAXPTAB) {
    discard(npage);
    return;
  }
  PageRec& c = ptab[page + 1];
  if (c.pagenum == npage.pagenum) {
    merge(c, npage);
    discard(npage);
    return;
  }
  if (maxpages >= MAXFAXPAGES || page > maxpages) {
    discard(npage);
    return;
  }
  for (int i = maxpages + 1; i >= page + 1; --i) moveentry(i, i + 1);
  ++maxpages;
  ptab[page + 1] = npage;
}

void delptabrec(Word i) {
  if (i >= MAXPTAB) return;
  std::free(ptab[i].datetime);
  std::free(ptab[i].faxid);
  ptab[i].datetime = nullptr;
  ptab[i].faxid = nullptr;
}

void delpage(Word& page) {
  if (maxpages == 0 || page == 0 || page > maxpages) return;
  delptabrec(page);
  for (int i = page + 1; i <= maxpages; ++i) moveentry(i, i - 1);
  --maxpages;
  if (page > maxpages && page > 1) --page;
}

const char* nearesttext(Word page, char* PageRec::*field, Word lowest) {
  if (page >= MAXPTAB) page = MAXPTAB - 1;
  for (int i = page; i >= lowest; --i)
    if (ptab[i].*field != nullptr) return ptab[i].*field;
  return nullptr;
}

void finptab() {
  for (Word i = 0; i < MAXPTAB; ++i) delptabrec(i);
}

}  // namespace ranfold
