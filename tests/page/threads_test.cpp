// Page walks share no state: several walks over different documents on
// several threads at once give, piece for piece, the names, lines, damaged-line
// marks and warnings that the same walks give one after the other. The
// ThreadSanitizer build (scripts/test.sh) runs this test too, so that a state
// two walks still share is reported even where the results happen to agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode/fax.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "fixture/threads.h"
#include "page/pagewalk.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using fixture::Bitmap;
using fixture::Bytes;
using fixture::Resolution;

struct Input {
  std::string name;
  Bytes bytes;
  Word maxpagelen;  // millimetres a piece may have, 0 for whole pages
};

// A page of n rows, each with a black run that tells it apart.
Bitmap numbered(int n, int width = SCANPIXELS) {
  Bitmap b(width, n);
  for (int y = 0; y < n; ++y) b.fill(10 + (y * 17) % (width - 80), y, 3 + y % 50, 1);
  return b;
}

std::vector<Input> inputs() {
  std::vector<Input> in;
  Bitmap letter = fixture::letterpage(Resolution::FINE, 3), form = fixture::formpage(Resolution::NORMAL);
  Bitmap rows = numbered(1000), wide = numbered(300, 2048);
  Bytes mh = fixture::t4encode(letter), mh2 = fixture::t4encode(form);
  Bytes noisy = fixture::t4encode(rows);
  for (std::size_t i = 500; i < noisy.size(); i += 211) noisy[i] ^= 0x81;
  in.push_back({"bare MH, cut", fixture::t4encode(std::vector<Bitmap>{letter, form}), 50});
  in.push_back({"bare MH, damaged", noisy, 0});
  in.push_back({"bare MH, damaged, cut", noisy, 40});
  in.push_back({"bare MR, wide", fixture::mrencode(wide), 30});
  in.push_back({"ZFax", fixture::zfax_file({mh, mh2}, {.fine = true}), 0});
  in.push_back({"QLIIFAX with a page without lines", fixture::qfax_file({mh2, Bytes(200, 0), noisy}), 60});
  in.push_back({"TIFF-F", fixture::fax_tiff_file({mh, mh2}).bytes, 100});
  for (const auto& e : fs::directory_iterator(fs::path(RANFOLD_SOURCE_DIR) / "samples"))
    in.push_back({"sample " + e.path().filename().string(), fixture::read_file(e.path()), 120});
  return in;
}

// Every piece the walk gave, as the exporter takes them: its name, its lines
// and their marks, and the warning it shows.
struct Outcome {
  std::string pieces;
  std::vector<Byte> lines;
  std::vector<Byte> marks;
  bool operator==(const Outcome&) const = default;
};

void take(const PageWalk& walk, Outcome& o) {
  const Piece& p = walk.current();
  PageWarning w = walk.warning();
  o.pieces += std::string(walk.name()) + " " + std::to_string(p.lines) + " " + std::to_string(p.bad) + " " +
              std::to_string(w.msg) + "/" + std::to_string(w.arg) + "\n";
  const PageLines& l = walk.lines();
  const Byte* rows = l.rows() + static_cast<std::size_t>(p.first) * l.bytes();
  o.lines.insert(o.lines.end(), rows, rows + static_cast<std::size_t>(p.lines) * l.bytes());
  o.marks.insert(o.marks.end(), l.marks() + p.first, l.marks() + p.first + p.lines);
}

Outcome walkdoc(const Input& in) {
  Outcome o;
  Fax doc;
  doc.breakoff = nullptr;  // no keys of a viewer on these threads
  const char* type = doc.readmemory(in.bytes.data(), in.bytes.size(), "FAX.BIN");
  if (type == nullptr || doc.nofax() != 0) return o;
  PageWalk walk(doc, in.maxpagelen);
  Word& page = doc.page;
  page = 1;
  for (int steps = 0; page >= 1 && page <= doc.maxpages && steps < 400; ++steps) {
    Word at = page;
    bool last = at == doc.maxpages;
    DRes res = walk.load(page, nullptr);
    if (res == NOSCAN) {
      o.pieces += "dropped " + std::string(walk.name()) + "\n";
      if (last || page < at) break;
      continue;
    }
    take(walk, o);
    while (walk.next(page) == Go::PIECE) take(walk, o);
    if (page == at) break;  // the last page: next stayed
  }
  return o;
}

TEST(Threads, PageWalksAtOnceGiveTheSerialPieces) {
  options = Options{};
  const std::vector<Input> in = inputs();
  std::vector<Outcome> serial;
  for (const Input& i : in) serial.push_back(walkdoc(i));
  // The serial results are worth comparing: pages are cut into pieces,
  // damaged lines and dropped pages are among them.
  std::size_t cut = 0, marked = 0, dropped = 0, faxes = 0;
  for (std::size_t k = 0; k < in.size(); ++k) {
    // A companion record among the samples is no fax; it is compared all
    // the same.
    if (serial[k].pieces.empty()) continue;
    ++faxes;
    EXPECT_FALSE(serial[k].marks.empty()) << in[k].name;
    if (serial[k].pieces.find("A ") != std::string::npos) ++cut;
    if (serial[k].pieces.find("dropped") != std::string::npos) ++dropped;
    for (Byte m : serial[k].marks) marked += m;
  }
  EXPECT_GE(cut, 4u);
  EXPECT_GT(marked, 0u);
  EXPECT_GE(dropped, 1u);
  EXPECT_GE(faxes + 1, in.size());
  EXPECT_GE(in.size(), 10u);

  constexpr int THREADS = 6, ROUNDS = 2;
  auto got = fixture::on_threads<Outcome>(in, THREADS, ROUNDS, [](const Input& i) { return walkdoc(i); });
  for (int t = 0; t < THREADS; ++t)
    for (int r = 0; r < ROUNDS; ++r)
      for (std::size_t k = 0; k < in.size(); ++k) {
        const Outcome& o = got[static_cast<std::size_t>(t)][static_cast<std::size_t>(r) * in.size() + k];
        EXPECT_EQ(o.pieces, serial[k].pieces) << in[k].name << ", thread " << t << ", round " << r;
        EXPECT_TRUE(o.lines == serial[k].lines) << in[k].name << ", thread " << t << ", round " << r;
        EXPECT_TRUE(o.marks == serial[k].marks) << in[k].name << ", thread " << t << ", round " << r;
      }
}

}  // namespace
}  // namespace ranfold
