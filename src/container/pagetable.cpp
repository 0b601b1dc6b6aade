// The page table: where each page of the open file lies, with its texts.
// Every sender and date text belongs to exactly one entry; moving an entry
// moves the ownership with it, so finptab frees each text once.
#include <cstdlib>

#include "container/faxhead.h"

namespace ranfold {

PageRec& PageTable::operator[](std::size_t i) {
  // No index of the 16-bit page numbers reaches past this; an entry further
  // out is a scratch entry that belongs to no page.
  if (i > static_cast<std::size_t>(MAXPTAB)) {
    outside_ = PageRec{};
    return outside_;
  }
  if (i >= rows_.size()) rows_.resize(i + 1);
  return rows_[i];
}

void PageTable::clear() { rows_.assign(101, PageRec{}); }

namespace {

// Moves entry `from` to `to`; `from` keeps its numbers but gives up its texts.
void moveentry(PageTable& ptab, int from, int to) {
  ptab[to] = ptab[from];
  ptab[from].datetime = nullptr;
  ptab[from].faxid = nullptr;
}

bool owned(PageTable& ptab, const char* text) {
  for (const PageRec& r : ptab)
    if (text == r.datetime || text == r.faxid) return true;
  return false;
}

// A page that cannot be taken in must not leak the texts handed over with it;
// a text still held by an entry stays with that entry.
void discard(PageTable& ptab, const PageRec& npage) {
  if (npage.datetime && !owned(ptab, npage.datetime)) std::free(npage.datetime);
  if (npage.faxid && npage.faxid != npage.datetime && !owned(ptab, npage.faxid)) std::free(npage.faxid);
}

void merge(PageRec& c, const PageRec& npage) {
  if (c.pagepos == 0) c.pagepos = npage.pagepos;
  if (c.pageend == 0) c.pageend = npage.pageend;
  if (c.lines == 0) c.lines = npage.lines;
}

}  // namespace

// A full table takes no further page: the new page is dropped and the table
// stays as it was, as if the decoder had found nothing after the last page.
void FaxFile::addpage(Word page, const PageRec& npage) {
  if (page + 1 >= MAXPTAB) {
    discard(ptab, npage);
    return;
  }
  PageRec& c = ptab[page + 1];
  if (c.pagenum == npage.pagenum) {
    merge(c, npage);
    discard(ptab, npage);
    return;
  }
  if (maxpages >= MAXFAXPAGES || page > maxpages) {
    discard(ptab, npage);
    return;
  }
  for (int i = maxpages + 1; i >= page + 1; --i) moveentry(ptab, i, i + 1);
  ++maxpages;
  ptab[page + 1] = npage;
}

void FaxFile::delptabrec(Word i) {
  if (i >= ptab.size()) return;
  std::free(ptab[i].datetime);
  std::free(ptab[i].faxid);
  ptab[i].datetime = nullptr;
  ptab[i].faxid = nullptr;
}

void FaxFile::delpage(Word& page) {
  if (maxpages == 0 || page == 0 || page > maxpages) return;
  delptabrec(page);
  // The look-ahead entry moves down with the pages after it: left behind,
  // the last page's copy would stand in its place, and a piece cut from
  // that page would be taken for the entry already there and lost.
  for (int i = page + 1; i <= maxpages + 1; ++i) moveentry(ptab, i, i - 1);
  ptab[maxpages + 1] = PageRec{};
  --maxpages;
  if (page > maxpages && page > 1) --page;
}

const char* FaxFile::nearesttext(Word page, char* PageRec::*field, Word lowest) {
  for (int i = page; i >= lowest; --i)
    if (ptab[i].*field != nullptr) return ptab[i].*field;
  return nullptr;
}

void FaxFile::finptab() {
  for (PageRec& r : ptab) {
    std::free(r.datetime);
    std::free(r.faxid);
    r.datetime = nullptr;
    r.faxid = nullptr;
  }
}

}  // namespace ranfold
