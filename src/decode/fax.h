// A fax document: one open file with its page table, and the decoder of its
// pages. What the viewer, the exporter and the tests of behaviour use of the
// decoder is here; the bit reader and the line decoders are internal
// (faxread.h, faxcoding.h, faxpage.h).
#pragma once
#include <cstddef>
#include <memory>

#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {

enum DRes : Word { ESC = 0, NOSCAN = 1, OK = 2, INSPAGE = 3, ADDPAGE = 4, SPLITPAGE = 5 };

// Where the lines of a page go: a function, or a function with a context
// (the store of the caller). The line is the scan line with set bits white;
// bad marks a damaged one. Returning FALSE ends the page there: it is cut.
using WriteScan = Bool (*)(ScanRef scan, Bool bad);
struct LineSink {
  LineSink(WriteScan f) : plain(f) {}  // NOLINT: a plain function is a sink
  LineSink(Bool (*f)(void* ctx, ScanRef scan, Bool bad), void* c) : put(f), ctx(c) {}
  Bool operator()(ScanRef scan, Bool bad) const { return plain ? plain(scan, bad) : put(ctx, scan, bad); }

  WriteScan plain = nullptr;
  Bool (*put)(void* ctx, ScanRef scan, Bool bad) = nullptr;
  void* ctx = nullptr;
};
using StatusFn = void (*)();

// The one warning the user sees for a page decoded with result `res` into
// `lines` lines where `expected` were announced (0 for none), in order of
// precedence: its message number (0 for none) and the number it shows.
struct PageWarning {
  int msg;
  unsigned arg;
};
// The page warning that names the first damaged line of an MMR page.
constexpr Word DAMAGEDFROMTEXT = 130;
// The warning of a page whose start the pages before it do not give.
constexpr Word UNPLACEDTEXT = 131;
// The warning of a two-dimensional page too long to be cut into pieces
// further; it names the line it ends after.
constexpr Word OVERLONGTEXT = 132;
constexpr int SPLITTEXT = 14;  // "The page is too long and was split into parts"

struct Decoder;

class Fax : public FaxFile {
 public:
  explicit Fax(const ReadOptions& o = {});
  ~Fax();

  // The lines of the page decoded last handed to the sink, and the damaged
  // ones among them.
  Word decoded = 0;
  Word badlines = 0;
  // Asked every 193 lines: TRUE breaks the decoding off (ESC). The key
  // check of the viewer by default; null asks nothing, as for a document
  // decoded away from the viewer's keys (on a thread of its own).
  Bool (*breakoff)();
  // The user's exchange of black and white (options.inverse) applies to the
  // pages decoded; false decodes them in their own colours and reads no
  // option, as a document decoded on a thread of its own must.
  bool usercolours = true;

  // The language-file text that says why the open file is no fax, 0 when it
  // may be one: the container's reason, or, for a file of no known
  // container, that the start of its data gives no whole line in either bit
  // order. For a bare stream it sets page 1's coding, bit order and width.
  Word nofax();
  // Decodes page `page` of ptab into the sink and brings the table up to
  // date (pages found past the last, pieces of pages too long, pages that
  // gave no line removed); page may change when its page was removed.
  DRes decode(LineSink sink, StatusFn status, Word& page);
  // The warning of the page decoded last (see PageWarning).
  PageWarning pagewarning(DRes res, DWord expected, Word lines) const;
  // The page decoded last ran into the end of the data without its
  // end-of-page code.
  bool rtcmissing() const;
  // The read position of the decoder in the file (faxpos).
  DWord faxposition() const;

  // The decoder itself, for its own white-box tests (decode/faxpage.h).
  Decoder& decoder() { return *dec; }

 private:
  std::unique_ptr<Decoder> dec;
};

}  // namespace ranfold
