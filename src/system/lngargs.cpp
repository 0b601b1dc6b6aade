// Which arguments each message takes, and whether a text's conversions fit
// them. A language file is written by translators, not by us: a "%s" where a
// number comes would make printf read wild memory, so every text is checked
// against this table when it is loaded.
#include <cstring>

#include "system/lng.h"

namespace ranfold {
namespace {

// The letters are held in the entry, not pointed to: a table of pointers
// would sit in writable data until the program is loaded.
struct Args {
  Word n;
  char args[16];
};

// The only numbers that take arguments; every other text takes none.
constexpr Args catalogue[] = {
    {0, "s"},           // warning frame: the formatted warning
    {1, "s"},           // error frame: the formatted error
    {4, "ssssusuusu"},  // status line: sender, date, resolution, length, bad %,
                        // bad-line word, vertical and horizontal reduction,
                        // page name, number of pages
    {7, "sl"},          // PCX export running: file name, KiB so far
    {8, "sl"},          // PCX export done: file name, KiB
    {9, "s"},           // bad argument
    {25, "s"},          // PCX export stopped: file name
    {26, "ss"},         // long option without its value: name, what it takes
    {27, "s"},          // long option given a value: name
    {28, "s"},          // a likely name: the file's name
    {29, "ss"},         // an option word that is a file: the word, twice
    {11, "u"},          // extra lines
    {12, "u"},          // missing lines
    {15, "s"},          // nowhere to show the fax: why
    {16, "ss"},         // cannot open: file name, reason
    {17, "s"},          // write failed: reason
    {24, "uu"},         // page length: centimetres, tenths
    {30, "ssssusuuss"}, // status line of the page view: as 4, with the scale
                        // in percent and the turn in degrees for the reductions,
                        // and the number of pages as a text
    {77, "dsuuuus"},    // companion record: message number, sender, zone,
                        // net, node, point, telephone
    {110, "ss"},        // not a fax file: file name, reason
    {120, "u"},         // page left out: its number in the file
    {121, "u"},         // page unreadable: its number in the file
    {135, "us"},        // page unreadable: its number, libtiff's reason
    {123, "u"},         // page over the header or another page: its number
    {122, "u"},         // pages left out: how many
    {124, "u"},         // chain of pages leads back: the last page read
    {125, "u"},         // link cut by the end of the file: the last page read
    {126, "u"},         // next page unreadable: the last page read
    {127, "u"},         // more pages than the table: the last page read
    {128, "u"},         // JBIG page: its number in the file
    {129, "u"},         // page too wide: its number in the file
    {130, "u"},         // MMR page damaged from this line on
    {132, "u"},         // two-dimensional page too long: the line it ends after
    {240, "sl"},        // PCX export done in the user's folder: file name, KiB
    {250, "s"},         // search prompt: the words typed so far
    {251, "suu"},       // search waiting: the words, pages read, pages
    {252, "suus"},      // search hit: the words, the hit, the hits, the page's name
    {253, "s"},         // search without a hit: the words
    {254, "s"},         // search impossible: what is missing and how to install it
    {256, "suu"},       // overview while pictures are made: the page framed, pages, pictures drawn
    {257, "su"},        // overview: the page framed, pages
    {270, "sss"},       // print prompt: the default printer, the known ones, typed
    {271, "s"},         // copies prompt: typed so far
    {272, "ss"},        // pages prompt: the page on view, typed so far
    {273, "s"},         // printing: the printer
    {274, "us"},        // printed: pages, printer
    {275, "usu"},       // printed: pages, printer, copies
    {276, "s"},         // not printed: why
    {278, "s"},         // no printer known: why
    {280, "s"},         // mailed: the PDF's name
    {281, "s"},         // not mailed: why
    {282, "s"},         // no mail program: the PDF's path
};

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Skips up to three digits; more would ask for fields far past the buffer.
bool skip_number(const char*& p) {
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    ++p;
    if (++digits > 3) return false;
  }
  return true;
}

// Whether the conversion at p (just after its '%') fits the argument kind.
bool conversion_fits(const char*& p, char kind) {
  while (is_flag(*p)) ++p;
  if (!skip_number(p)) return false;
  if (*p == '.') {
    ++p;
    if (!skip_number(p)) return false;
  }
  bool longarg = *p == 'l';
  bool shortarg = *p == 'h';
  if (longarg || shortarg) ++p;
  char c = *p;
  if (c == '\0') return false;
  ++p;
  bool integer = std::strchr("diouxX", c) != nullptr;
  bool plain = !longarg && !shortarg;
  switch (kind) {
    case 's': return c == 's' && plain;
    case 'u':
    case 'd': return !longarg && (integer || (c == 'c' && plain));
    case 'l': return longarg && integer;
    default: return false;
  }
}

}  // namespace

const char* lngArgs(Word n) {
  for (const Args& a : catalogue)
    if (a.n == n) return a.args;
  return "";
}

Bool lngFormatOk(const char* text, const char* args) {
  std::size_t used = 0;
  std::size_t have = std::strlen(args);
  for (const char* p = text; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    if (used >= have || !conversion_fits(p, args[used])) return FALSE;
    ++used;
  }
  return TRUE;
}

}  // namespace ranfold
