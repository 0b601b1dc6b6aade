// The bit reader and the one-dimensional line decoder of a document. Internal
// to the decoder: only decode/ and the decoder's own white-box tests include
// it; every other caller goes through decode/fax.h.
#pragma once
#include <cstdint>

#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {

namespace bitreader {
struct Bits;
struct Reg;
}  // namespace bitreader

// The reader of one document's coded data: it fills the document's work
// buffer a block at a time from its file and hands out bits least
// significant first; d1decode walks the code trees with them and paints the
// black runs into scanlinebuf.
struct BitReader {
  BitReader(FaxFile& f, Word& decodedlines, Word& damagedlines);
  BitReader(const BitReader&) = delete;
  BitReader& operator=(const BitReader&) = delete;

  FaxFile& file;
  Byte* const faxbuf;  // the document's work buffer
  // The lines of the page handed over so far, and the damaged ones among
  // them (the document's own counts).
  Word& decoded;
  Word& badlines;

  Byte* faxptr = nullptr;
  Byte* faxend = nullptr;
  Word bytesread = 0;
  DWord blockpos = 0;
  DWord faxpos = 0;
  DWord pageend = 0;
  Bool endoffile = FALSE;
  Bool endofpage = FALSE;
  Bool notfoundRTC = FALSE;
  Word curbyte = 0;
  Word bufbit = 7;
  // The line being decoded: lines of pages up to SCANPIXELS wide take its
  // first SCANBYTES bytes, wider ones (width + 7) / 8.
  Byte scanlinebuf[MAXSCANBYTES] = {};
  Bool blankline = FALSE;
  // d1decode walks the code trees bit by bit, the definition of decoding,
  // instead of taking several bits at a time (for checking the one against
  // the other).
  Bool serialdecode = FALSE;
  // Right after readinit no byte has been read: the first bit must come from
  // readblock without moving the read position. (The read position "just
  // before the buffer" would be a pointer before an array, which C++ does
  // not allow.)
  bool started = false;

  // For a page whose data starts at faxpos; the caller then sets pageend and
  // moves the file to faxpos. No byte is read yet: faxptr stays at the buffer
  // start and the first bit comes from readblock.
  void readinit();
  // How the page's bytes are read, after readinit: `msbfirst` when the first
  // bit of each byte is its most significant one (the bit-order option turns
  // that round once more), `exact` when nothing after pageend belongs to the
  // page: the data then ends there as at the end of the file, only without
  // the complaint that the end-of-page code is missing.
  void readform(Bool msbfirst, Bool exact);
  // The width of the page's lines (1 to MAXSCANPIXELS): a line of this many
  // pixels is whole. readinit sets SCANPIXELS.
  void setlinewidth(Word pixels);
  Word linewidth() const { return columns; }
  // The bytes of scanlinebuf a line fills: SCANBYTES at the least.
  Word linebytes() const { return columnbytes; }
  // Called when the read position reaches faxend: refills the buffer when it
  // is used up, else hands out the next byte past the page end. Returns the
  // byte.
  Word readblock();
  // The next line into scanlinebuf: 1728 for a good line, 0 for an empty one,
  // any other value for a damaged one (at most 0xFFFF, so an overlong line
  // never reads as a short or good one).
  Word d1decode();
  // Reads up to and including the next EOL wherever it lies, even inside what
  // would be a code; brings faxpos up to date.
  void skiptoeol();
  // Between lines, where nothing but 0 bits follow the last bit taken:
  // passes over those zero bytes in one go, up to the first byte that is not
  // 0 or `limit`, keeping the last two to be read. However many zeros there
  // were, the next line reads as the same fill and EOL (or as the same end
  // of the data), so only the time changes.
  void skipzeros(DWord limit);

 private:
  // The page's way of reading, from readform.
  bool reversed = false;
  Word columns = SCANPIXELS;
  Word columnbytes = SCANBYTES;
  bool exactend = false;

  void refill();
  Word linelength(std::uint64_t pos);
  void startline(bitreader::Bits& b);
  Word endline(const bitreader::Bits& b, std::uint64_t pos, bool inked);
  Word serialline();
  Word fastline();
};

}  // namespace ranfold
