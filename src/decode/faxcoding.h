// Line decoders of every coding a fax page may have beside plain
// one-dimensional coding with EOLs: MR (T.4 two-dimensional, a tag bit after
// each EOL), MMR (T.6: no EOLs, the first reference line all white, the end
// of the page an EOFB or the end of its data) and one-dimensional coding
// without EOLs, each row starting on a byte boundary (TIFF's "CCITT RLE").
// Internal to the decoder, as faxread.h is.
//
// They read the page through the document's bit reader, like d1decode, and
// decode a line of `columns` pixels into the caller's buffer: (columns + 7)
// / 8 bytes, leftmost pixel in the most significant bit, a set bit white, the
// bits past the last pixel set. Each returns the line's length in pixels:
// `columns` for a whole line, 0 for an empty one (an EOL with no codes before
// it), anything else for a damaged one; linebad says whether the line is
// damaged, which a line of the right length can be too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "host/types.h"

namespace ranfold {

// The widest line the decoders take.
constexpr Word MAXCOLUMNS = MAXSCANPIXELS;

enum Mode : std::uint8_t;
namespace twod {
struct LineResult;
struct CoreMode;
struct Codes;
struct Runs;
struct Tail;
}  // namespace twod

// The line decoders' state over the document's bit reader: the reference
// line and the flags of the line last decoded.
struct LineDecoders : BitReader {
  using BitReader::BitReader;

  // The line last decoded is damaged: its own codes are wrong (invalid
  // codes, changes past the line's end, a length other than columns, the end
  // of the data inside it), or it was decoded against a reference line that
  // was.
  Bool linebad = FALSE;
  // The line last decoded was coded in two dimensions.
  Bool line2d = FALSE;
  // MMR and rows without EOLs: the page's data holds no further line (an
  // EOFB, the end of the data, or a line the end of the data cut). Further
  // calls return 0 and read nothing.
  Bool codingend = FALSE;
  // MMR: the line of the page (counted from 1) from which on every line is
  // damaged; 0 when none is. Set by the page decoder.
  Word damagestart = 0;

  // For a page of `columns` pixels (1 to MAXCOLUMNS) coded as `c`: the first
  // reference line all white, the first line coded in one dimension. Called
  // after readinit. `aligned`: MMR whose every line starts on a byte
  // boundary.
  void lineinit(Coding c, Word columns, bool aligned = false);
  // The coding and width lineinit was given.
  Coding linecoding() const { return coding; }
  Word linecolumns() const { return columns; }

  // MR: the line in the coding the tag bit after the previous EOL gave, up
  // to and including its EOL and the tag bit after it. A two-dimensional
  // line after a damaged line counts as damaged until the next
  // one-dimensional line.
  Word mrdecode(Byte* line);
  // MMR: the next line; from the first damaged line on, every line is
  // damaged. Reads nothing past the page's end (pageend).
  Word mmrdecode(Byte* line);
  // One-dimensional rows without EOLs. Reads nothing past the page's end.
  Word rledecode(Byte* line);
  // Whichever of the three lineinit was given (MH: d1decode, 1728 pixels).
  // Inline, so that the page decoder's loop calls the line decoder itself.
  Word linedecode(Byte* line) {
    Word len;
    switch (coding) {
      case CODEMR: len = mrdecode(line); break;
      case CODEMMR: len = mmrdecode(line); break;
      case CODEMHNOEOL: len = rledecode(line); break;
      case CODEMH:
      case CODEUNKNOWN: return mhline(line);
      default: len = 0; break;
    }
    blankline = !linebad && len == columns && lastblank ? TRUE : FALSE;
    return len;
  }
  Word mhline(Byte* line);

  // ---- the decoders' own state and steps (fax2d.cpp, fax2dref.cpp) ----
  Word columns = SCANPIXELS;
  // The line last decoded has no black pixel.
  bool lastblank = false;

  // A mode code, bit by bit.
  Mode serialmode(bitreader::Bits& b);
  // Whether any bit of the page is left that is not the 0 bits padding the
  // last byte.
  bool dataleft(const bitreader::Bits& b) const;
  // The plain decoding.
  void refreset();
  twod::LineResult refline1d(bitreader::Bits& b, Byte* out, const twod::CoreMode& m);
  twod::LineResult refline2d(bitreader::Bits& b, Byte* out, const twod::CoreMode& m);

 private:
  // A line as its changes: the positions, rising and below the line's
  // width, where the colour changes, the first one to black. Zero-length
  // runs of two-dimensional codes stay in the list as two changes at one
  // place, for the line below reads its b1 and b2 from them. The reference
  // line's list has a change at 0 before its first (the start of the line)
  // and is followed by entries that hold the width, so that b1 and b2 can be
  // read on either side of its changes.
  static constexpr int LISTEXTRA = 4;
  // The room for a line's changes. A line without zero-length runs has
  // fewer changes than pixels; a horizontal code that finds MAXCOLUMNS of
  // them already makes its line damaged, and the vertical codes after it
  // add fewer than MAXCOLUMNS + 2.
  static constexpr int MAXCHANGES = 2 * MAXCOLUMNS + 4;
  Coding coding = CODEMH;
  bool next2d = false;   // the tag bit after the last EOL asked for two dimensions
  bool refbad = false;   // the reference line is not the one the sender coded against
  bool aligned = false;  // MMR lines start on byte boundaries
  // Left unset: every entry is written before it is read (pushes, endlist),
  // and clearing half a megabyte would be most of a short run's start.
  std::int32_t lista[1 + MAXCHANGES + LISTEXTRA];
  std::int32_t listb[1 + MAXCHANGES + LISTEXTRA];
  // What the changes of the line in hand turn, a bit a pixel (fax2d.cpp).
  std::uint64_t turn[MAXCOLUMNS / 64 + 1] = {};
  std::int32_t* ref = lista + 1;
  std::int32_t* cur = listb + 1;
  int curn = 0;
  int refn = 0;  // the reference line's count of changes
  // The plain decoding's line, one byte a pixel, 1 = black (cleared by
  // each line that uses it).
  Byte curpix[MAXCOLUMNS];

  void endlist(std::int32_t* list, int n);
  void addchange(std::uint64_t x);
  void closeline(std::uint64_t reach);
  bool paintlist(Byte* out);
  twod::LineResult finish(const twod::LineResult& r, std::uint64_t reach, Byte* out);
  // A line as the loops of runs and codes (fax2d.cpp) leave it when `from`
  // is given: they ran from the line's start straight from the reader's
  // position, and the line goes on from where they stopped (`sound`: at no
  // vertical code that puts a1 where the line cannot have it).
  twod::LineResult fastline1d(bitreader::Bits& b, Byte* out, const twod::CoreMode& m,
                              const twod::Runs* from = nullptr);
  twod::LineResult fastline2d(bitreader::Bits& b, Byte* out, const twod::CoreMode& m,
                              const twod::Codes* from = nullptr, bool sound = true);
  // Whether the block holds the next 8 bytes after the reader's position;
  // the register there, and the loops' state at a line's start from it.
  bool quickstart() const;
  twod::Tail starttail() const;
  twod::Codes startcodes(const twod::Tail& t);
  twod::Runs startruns(const twod::Tail& t);
  // A whole line the loops decoded: painted, made the reference line, and
  // the reader put after its last bit `q`.
  void quickend(Byte* out, int n, std::size_t q);
  // Whether the bit `q` is a blank line's one code under a blank line;
  // that line taken, its code ending at `q`.
  bool blankv0(std::size_t q) const;
  void quickblank(Byte* out, std::size_t q);
  // The reader put after bit `q` of the block.
  void quickpos(std::size_t q);
  twod::LineResult line1d(bitreader::Bits& b, Byte* out, const twod::CoreMode& m);
  twod::LineResult line2d_(bitreader::Bits& b, Byte* out, const twod::CoreMode& m);
  void endline(bitreader::Bits& b);
  Word noline();
  bool nextstrip(bitreader::Bits& b);
  Mode fastmode(bitreader::Reg& r);
  std::uint64_t fastrun(bitreader::Reg& r, int colour, bool& eol);
  // The plain decoding's steps.
  long cols() const { return static_cast<long>(columns); }
  void refpaint(long from, long to, int colour);
  long refchange(long i) const;
  long findb1(long& at, long lo) const;
  void refchangeat(std::uint64_t x);
  void refoutput(Byte* out);
  twod::LineResult reffinish(twod::LineResult r, std::uint64_t reach, Byte* out);
};

}  // namespace ranfold
