// Decoding allocates nothing: not per line, not per page. The test binary's
// operator new counts while a decode runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "harness.h"
#include "host/keys.h"
#include "scan/faxview.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// GCC warns of free() on what operator new returned, not knowing that this
// operator new is malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace ranfold {
namespace {

// The store stand-in keeps lines in room made beforehand.
std::vector<Byte> room(3000 * SCANBYTES);
Word kept = 0;

Bool intoroom(ScanRef scan, Bool) {
  std::copy(scan, scan + SCANBYTES, room.begin() + static_cast<long>(kept % 3000) * SCANBYTES);
  ++kept;
  return TRUE;
}

void nostatus() {}

TEST(Allocation, DecodingPagesAllocatesNothing) {
  using fixture::Resolution;
  std::vector<fixture::Bitmap> pages = {fixture::letterpage(Resolution::FINE), fixture::formpage(Resolution::NORMAL),
                                        fixture::darkpage(Resolution::FINE)};
  test::FaxInput in(fixture::t4encode(pages));
  Fax& doc = in.doc;
  test::nokeys();
  host::kbhit();  // the host sets up its keyboard on first use, as at start-up
  doc.ptab[1].pagenum = 1;
  doc.maxpages = 1;
  doc.maxscanread = 3000;
  std::vector<DRes> results(8);
  std::vector<Word> counts(8);

  counting = true;
  for (Word p = 1; p <= 3; ++p) {
    Word current = p;
    results[p] = doc.decode(intoroom, nostatus, current);
    counts[p] = doc.decoded;
  }
  counting = false;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(results[1], ADDPAGE);
  EXPECT_EQ(results[2], ADDPAGE);
  EXPECT_EQ(results[3], OK);  // nothing follows the last page
  EXPECT_EQ(doc.maxpages, 3);
  EXPECT_EQ(counts[1], pages[0].height);
  EXPECT_EQ(counts[3], pages[2].height);
}

// The two-dimensional codings and rows without EOLs as well: every state of
// theirs is made once, not per line or page.
TEST(Allocation, DecodingTwoDimensionalPagesAllocatesNothing) {
  using fixture::Resolution;
  fixture::Bitmap page = fixture::letterpage(Resolution::FINE, 4);
  const struct {
    Coding coding;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {CODEMR, fixture::mrencode(page)},
      {CODEMMR, fixture::mmrencode(page)},
      {CODEMHNOEOL, fixture::rleencode(page)},
  };
  for (const auto& c : cases) {
    test::FaxInput in(c.data);
    Fax& doc = in.doc;
    PageTable& ptab = doc.ptab;
    test::nokeys();
    host::kbhit();
    ptab[1] = PageRec{0, static_cast<DWord>(c.data.size()), static_cast<Word>(page.height), nullptr, nullptr, 1, 1};
    ptab[1].coding = c.coding;
    ptab[2].pagenum = 2;
    doc.maxpages = 1;
    doc.maxscanread = 3000;
    allocations = 0;
    counting = true;
    Word current = 1;
    DRes res = doc.decode(intoroom, nostatus, current);
    counting = false;
    EXPECT_EQ(allocations, 0) << int(c.coding);
    EXPECT_EQ(res, OK) << int(c.coding);
    EXPECT_EQ(doc.decoded, page.height) << int(c.coding);
    EXPECT_EQ(doc.badlines, 0) << int(c.coding);
  }
}

}  // namespace
}  // namespace ranfold
