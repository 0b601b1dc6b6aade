/*
 * Turns the argument vector into an Options, or into a request for help, the version or a usage
 * error with its message. One table describes the options; the scanner walks the arguments, finds
 * each option's row by letter or by name or prefix, settles where its value comes from, and hands
 * both to a single switch that checks the value and stores it. The scanner shares one index into
 * the arguments, so a value taken from the next argument is not read again as a file. Options
 * apply in the order given, and the first bad one ends the scan. Rules between options are checked
 * only after the whole line is read, so their order does not matter there.
 */
#include "export/cli.h"

#include "container/faxhead.h"
#include "export/formats.h"
#include "ocr/ocr.h"

#include <cstring>

#ifndef RANFOLD_VERSION
// Must be a string literal: version_text joins it to its neighbours at compile time.
#define RANFOLD_VERSION "0.95"
#endif

namespace ranfold::exporter {
namespace {

// What a table row stands for once found. A new key needs a row in the table and a case in apply.
enum Key {
  FORMAT, OUT, PAGES, BAD, SKIPLINES, STOREDORDER, INVERT, REVERSEBITS, BITORDER, CODING, MAXLENGTH,
  INFO, JSON, OCR, LANG, QUIET, VERBOSE, HELP, VERSION, JOBS, FILESFROM, NUL, SHARD, WIDTH, PRINT, COPIES,
  PAPER, SQUARE
};

// One option as the scanner sees it: how it is spelled and whether it takes a value.
struct LongOpt {
  const char* name;
  char shortname;  // 0 when there is none
  // The value is required: attached, or else the next argument, whatever that looks like.
  bool takesvalue;
  Key key;
  // longopt tests this before takesvalue, so such a row leaves takesvalue false and never consumes
  // the next argument. shortopts does not look at it.
  bool optionalvalue = false;  // a value only after "=" (long options)
};

// Row order shows only in the list of possibilities for an ambiguous name. Rows that leave out the
// last member get false for it.
constexpr LongOpt table[] = {
    {"format", 'f', true, FORMAT},       {"out", 'o', true, OUT},
    {"pages", 'p', true, PAGES},         {"bad", 0, true, BAD},
    {"skip-lines", 0, false, SKIPLINES}, {"invert", 0, false, INVERT},
    {"reverse-bits", 0, false, REVERSEBITS}, {"max-length", 0, true, MAXLENGTH},
    {"bit-order", 0, true, BITORDER},    {"coding", 0, true, CODING},
    {"info", 'i', false, INFO},          {"json", 0, false, JSON},
    {"quiet", 'q', false, QUIET},        {"verbose", 'v', false, VERBOSE},
    {"help", 'h', false, HELP},          {"version", 'V', false, VERSION},
    {"jobs", 'j', true, JOBS},           {"files-from", 0, true, FILESFROM},
    {"null", 0, false, NUL},             {"shard", 0, true, SHARD},
    {"ocr", 0, false, OCR},              {"lang", 0, true, LANG},
    {"stored-order", 0, false, STOREDORDER},
    {"width", 0, true, WIDTH},
    {"print", 0, false, PRINT, true},    {"copies", 0, true, COPIES},
    {"paper", 0, true, PAPER},           {"square", 0, false, SQUARE},
};

// The letter must not be NUL: rows without a short name hold 0 and would match. shortopts stops at
// the end of the string, so it never asks for one.
const LongOpt* by_short(char c) {
  for (const LongOpt& o : table)
    if (o.shortname == c) return &o;
  return nullptr;
}

// An exact name wins; otherwise the prefix must belong to one option only.
const LongOpt* by_long(const std::string& name, std::string& problem) {
  // Counts the names that begin with what was typed: "inf" finds info alone, while "in" finds
  // invert and info and is refused with both listed. An empty name, as in "--=x", begins every
  // name and so is ambiguous.
  const LongOpt* found = nullptr;
  std::string all;
  int count = 0;
  for (const LongOpt& o : table) {
    // Returns even when prefixes were already counted, so an option whose name begins another's
    // can still be given in full.
    if (name == o.name) return &o;
    if (std::strncmp(o.name, name.c_str(), name.size()) == 0) {
      found = &o;
      all += std::string(" '--") + o.name + "'";
      ++count;
    }
  }
  if (count == 1) return found;
  if (count == 0)
    problem = "unrecognized option '--" + name + "'";
  else
    problem = "option '--" + name + "' is ambiguous; possibilities:" + all;
  return nullptr;
}

// Accepts digits only: no sign, space or empty string. The limit itself is allowed. On failure v
// may hold a partial number, so callers use it only after true.
bool parse_number(const std::string& s, unsigned long limit, unsigned long& v) {
  // Nine digits make at most 999999999, which fits even a 32-bit unsigned long, so the sum below
  // cannot overflow. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  return v <= limit;
}

bool set_format(const std::string& v, Options& opt) {
  const FormatEntry* f = find_format(v);
  if (f == nullptr) return false;
  opt.format = f->format;
  return true;
}

// Folds the mode names into one number: 0 and 1 are modes of their own, and from 2 up the number
// is the N of repeat.
bool set_bad(const std::string& v, Options& opt) {
  if (v == "pattern") {
    opt.displaybad = 0;
  } else if (v == "decoded") {
    opt.displaybad = 1;
  } else if (v == "repeat") {
    opt.displaybad = 3;
  } else if (v.rfind("repeat=", 0) == 0) {
    unsigned long n = 0;
    // N of 0 or 1 would turn into the pattern or decoded mode, so it is refused. "repeat=5" leaves
    // "5" after its seven characters; "repeat=" leaves nothing, which parse_number rejects.
    if (!parse_number(v.substr(7), 65535, n) || n < 2) return false;
    opt.displaybad = static_cast<Word>(n);
  } else {
    return false;
  }
  return true;
}

// "I/N", this run's share of N, from 1 to N.
bool set_shard(const std::string& v, Options& opt) {
  std::size_t slash = v.find('/');
  unsigned long i = 0, n = 0;
  // The missing slash is tested first, before its position is used to cut the string. "2/3"
  // passes; "0/3", "4/3" and "2/0" fail the range, and "1/2/3" fails because "2/3" is not a
  // number.
  if (slash == std::string::npos || !parse_number(v.substr(0, slash), 1000000, i) ||
      !parse_number(v.substr(slash + 1), 1000000, n) || i < 1 || i > n)
    return false;
  opt.shard = static_cast<unsigned>(i);
  opt.shards = static_cast<unsigned>(n);
  return true;
}

// Takes one option with its value (null when it has none).
bool set_coding(const std::string& v, Options& opt) {
  // Names match in lower case only; an unknown one leaves the coding as it was.
  const struct {
    const char* name;
    Coding coding;
  } codings[] = {{"mh", CODEMH}, {"mr", CODEMR}, {"mmr", CODEMMR}};
  for (const auto& c : codings)
    if (v == c.name) {
      opt.coding = c.coding;
      return true;
    }
  return false;
}

// Checks one value and stores it, or fills in problem and returns false. A repeated option that
// stores a plain value replaces the earlier one.
bool apply(const LongOpt& o, const char* value, Options& opt, std::string& problem) {
  // Missing and empty values look alike in v; PRINT tells them apart by testing the pointer
  // itself.
  std::string v = value != nullptr ? value : "";
  std::string what = std::string("'--") + o.name + "'";
  unsigned long n = 0;
  switch (o.key) {
    case FORMAT:
      // Lets print_fits tell a format that was asked for from the PNG default.
      opt.formatgiven = true;
      if (set_format(v, opt)) return true;
      problem = "invalid format '" + v + "' (png, tiff, pdf, pbm, pcx or txt)";
      return false;
    case OUT:
      // An empty directory already means "beside each fax file", so "--out=" is refused rather
      // than read as that.
      if (!v.empty()) {
        opt.outdir = v;
        return true;
      }
      problem = "the directory of " + what + " is empty";
      return false;
    case PAGES: return opt.pages.parse(v, problem);
    case BAD:
      if (set_bad(v, opt)) return true;
      problem = "invalid damaged-line mode '" + v + "' (pattern, decoded or repeat[=N], N from 2)";
      return false;
    case MAXLENGTH:
      // Zero passes here, unlike for jobs, copies and width: it means no limit.
      if (parse_number(v, MAXLENGTH_MM, n)) {
        opt.maxlength = static_cast<Word>(n);
        return true;
      }
      problem = "invalid page length '" + v + "' (millimetres, 0 to " +
                std::to_string(MAXLENGTH_MM) + ")";
      return false;
    case JOBS:
      // Zero is refused because Options uses it for "one per processor", which is had by leaving
      // the option out.
      if (parse_number(v, MAXJOBS, n) && n >= 1) {
        opt.jobs = static_cast<unsigned>(n);
        return true;
      }
      problem = "invalid number of jobs '" + v + "' (1 to " + std::to_string(MAXJOBS) + ")";
      return false;
    case FILESFROM:
      if (!v.empty()) {
        opt.filesfrom = v;
        return true;
      }
      problem = "the list file of " + what + " is empty";
      return false;
    case NUL: opt.nul = true; return true;
    case PRINT:
      opt.print = true;
      // A bare --print leaves the printer alone, so one named by an earlier --print=NAME still
      // holds.
      if (value == nullptr) return true;
      if (!v.empty()) {
        opt.printer = v;
        return true;
      }
      problem = "the printer of " + what + " is empty";
      return false;
    case COPIES:
      if (parse_number(v, MAXCOPIES, n) && n >= 1) {
        opt.copies = static_cast<unsigned>(n);
        return true;
      }
      problem = "invalid number of copies '" + v + "' (1 to " + std::to_string(MAXCOPIES) + ")";
      return false;
    case PAPER:
      // Paper::AUTO has no name here; it is had only by not giving the option.
      if (v == "a4" || v == "A4") opt.paper = Paper::A4;
      else if (v == "letter") opt.paper = Paper::LETTER;
      else {
        problem = "invalid paper '" + v + "' (a4 or letter)";
        return false;
      }
      return true;
    case SHARD:
      if (set_shard(v, opt)) return true;
      problem = "invalid share '" + v + "' (I/N, I from 1 to N)";
      return false;
    case SKIPLINES: opt.skiplines = true; return true;
    case STOREDORDER: opt.storedorder = true; return true;
    case SQUARE: opt.square = true; return true;
    case INVERT: opt.invert = true; return true;
    case REVERSEBITS: opt.reversebits = opt.bitorderset = true; return true;
    case BITORDER:
      if (v == "msb" || v == "lsb") {
        // Sets the flag either way, so a later lsb undoes an earlier --reverse-bits, while
        // bitorderset stays true for both orders.
        opt.reversebits = v == "msb";
        opt.bitorderset = true;
        return true;
      }
      problem = "invalid bit order '" + v + "' (msb or lsb)";
      return false;
    case CODING:
      if (set_coding(v, opt)) return true;
      problem = "invalid coding '" + v + "' (mh, mr or mmr)";
      return false;
    case WIDTH:
      if (parse_number(v, MAXSCANPIXELS, n) && n >= 1) {
        opt.width = static_cast<Word>(n);
        return true;
      }
      problem = "invalid width '" + v + "' (pixels, 1 to " + std::to_string(MAXSCANPIXELS) + ")";
      return false;
    case INFO: opt.info = true; return true;
    case JSON: opt.json = true; return true;
    case OCR: opt.ocr = true; return true;
    case LANG:
      if (ocr::valid_languages(v)) {
        opt.languages = v;
        return true;
      }
      problem = "invalid language '" + v + "' (names of the recognition's languages, such as eng or eng+deu)";
      return false;
    // Each of the two clears the other, so the last one given wins.
    case QUIET: opt.quiet = true; opt.verbose = false; return true;
    case VERBOSE: opt.verbose = true; opt.quiet = false; return true;
    // take answers these two before it calls apply; the case only completes the switch.
    case HELP: case VERSION: return true;
  }
  return false;
}

// The walk over the arguments. i is the next argument not yet read: parse_args moves it past an
// option before calling longopt or shortopts, so argv[i] is where a separate value would be.
struct Scanner {
  int argc;
  const char* const* argv;
  int i = 1;
  Options& opt;
  std::string& problem;

  // -1 error, 0 go on, 1 help, 2 version
  int take(const LongOpt& o, const char* value) {
    // Help and version end the scan at once, so mistakes further along the line go unreported, but
    // one before them is reported instead.
    if (o.key == HELP) return 1;
    if (o.key == VERSION) return 2;
    return apply(o, value, opt, problem) ? 0 : -1;
  }

  int longopt(const char* arg) {
    std::string body(arg + 2);
    // Only the first "=" divides: "--bad=repeat=5" gives the name "bad" and the value "repeat=5".
    // Without one, substr takes the whole body as the name.
    std::size_t eq = body.find('=');
    std::string name = body.substr(0, eq);
    const LongOpt* o = by_long(name, problem);
    if (o == nullptr) return -1;
    // The value must be joined by "=": in "--print office", office is a fax file. The offset skips
    // the two dashes, the name and the "=".
    if (o->optionalvalue) return take(*o, eq == std::string::npos ? nullptr : arg + 2 + eq + 1);
    if (!o->takesvalue) {
      if (eq == std::string::npos) return take(*o, nullptr);
      problem = std::string("option '--") + o->name + "' doesn't allow an argument";
      return -1;
    }
    if (eq != std::string::npos) return take(*o, arg + 2 + eq + 1);
    if (i >= argc) {
      problem = std::string("option '--") + o->name + "' requires an argument";
      return -1;
    }
    // The next argument is taken even if it begins with a dash: "--out --json" names a directory
    // "--json".
    return take(*o, argv[i++]);
  }

  // Goes through a group letter by letter until one takes a value: "-qfpng" sets quiet, then gives
  // "png" to format.
  int shortopts(const char* arg) {
    for (const char* p = arg + 1; *p != '\0'; ++p) {
      const LongOpt* o = by_short(*p);
      if (o == nullptr) {
        problem = std::string("invalid option -- '") + *p + "'";
        return -1;
      }
      if (!o->takesvalue) {
        // Zero goes on with the group; an error, help or version leaves it there.
        if (int r = take(*o, nullptr)) return r;
        continue;
      }
      // The rest of the group is the value as it stands, so "-f=png" passes "=png", which is no
      // format.
      if (p[1] != '\0') return take(*o, p + 1);
      if (i >= argc) {
        problem = std::string("option requires an argument -- '") + *p + "'";
        return -1;
      }
      return take(*o, argv[i++]);
    }
    return 0;
  }
};

// A printed file is a PDF document that goes to the printer alone.
bool print_fits(Options& opt, std::string& problem) {
  // The caller has already let --json set info, so this test covers both. The result is judged by
  // whether problem is empty, so it must be empty on entry.
  if (opt.info) problem = "--print cannot be combined with --info or --json";
  else if (!opt.outdir.empty()) problem = "--print writes no file; it cannot be combined with --out";
  else if (opt.formatgiven && opt.format != Format::PDF)
    problem = std::string("--print sends PDF; it cannot be combined with --format=") + format_name(opt.format);
  if (!problem.empty()) return false;
  // Set before parse_args checks --ocr, which is why --print --ocr is accepted.
  opt.format = Format::PDF;
  return true;
}

}  // namespace

// Reads the whole line, then settles what the options mean together. On HELP, VERSION or USAGE,
// opt may be only partly filled.
Parsed parse_args(int argc, const char* const* argv, Options& opt, std::string& problem) {
  Scanner sc{argc, argv, 1, opt, problem};
  bool operands_only = false;
  while (sc.i < argc) {
    const char* arg = argv[sc.i++];
    int r = 0;
    // A lone "-" counts as a file name, and so does an empty argument. After "--" everything does,
    // dashes or not.
    if (operands_only || arg[0] != '-' || arg[1] == '\0')
      opt.files.emplace_back(arg);
    else if (std::strcmp(arg, "--") == 0)
      operands_only = true;
    else if (arg[1] == '-')
      r = sc.longopt(arg);
    else
      r = sc.shortopts(arg);
    if (r < 0) return Parsed::USAGE;
    if (r == 1) return Parsed::HELP;
    if (r == 2) return Parsed::VERSION;
  }
  // Must come before the checks below, which look at info alone to know that pages are listed.
  if (opt.json) opt.info = true;
  if (opt.print && !print_fits(opt, problem)) return Parsed::USAGE;
  // Text output needs recognition, so -f txt turns it on by itself. With --info no text file is
  // written, and it stays off unless asked for.
  if (format_entry(opt.format).text && !opt.info) opt.ocr = true;
  // When listing, only JSON has a place for the text; when converting, only PDF and the text
  // format do. So "--ocr -f png" and "--ocr -i" are refused.
  if (opt.ocr && !(opt.info ? opt.json : opt.format == Format::PDF || format_entry(opt.format).text)) {
    problem = opt.info ? "--ocr lists the text with --json only"
                       : "--ocr adds a text layer to PDF files only (-f txt writes the text alone)";
    return Parsed::USAGE;
  }
  // A list file alone is enough; whether it names anything is not looked at here.
  if (opt.files.empty() && opt.filesfrom.empty()) {
    problem = "no fax file given";
    return Parsed::USAGE;
  }
  return Parsed::RUN;
}

const char* format_name(Format f) { return format_entry(f).name; }

// The defaults and choices are written out by hand, so a change to Options, the table or the
// accepted values must be repeated here.
std::string help_text() {
  return "Usage: ranfold-export [OPTION]... FILE...\n"
         "Convert received fax files to PNG, TIFF, PDF, PBM or PCX pictures or to\n"
         "their text, or list their pages.\n"
         "\n"
         "  -f, --format=FORMAT     png (default), tiff, pdf, pbm, pcx, or txt (the\n"
         "                            recognised text)\n"
         "  -o, --out=DIR           write the pictures into DIR (default: beside\n"
         "                            each fax file)\n"
         "  -p, --pages=LIST        pages to write, by label or position, such as\n"
         "                            1,3-5,2B (default: all)\n"
         "      --bad=MODE          damaged lines: pattern, decoded or repeat[=N]\n"
         "                            (the last good line repeated for up to N-1\n"
         "                            lines; default repeat=3)\n"
         "      --skip-lines        drop every other line of fine pages (of pages of\n"
         "                            300 or 400 lines per inch, keep 1 in 3 or 4)\n"
         "      --invert            exchange black and white\n"
         "      --stored-order      keep a TIFF page's rows as stored, not turned\n"
         "                            as its Orientation tag asks\n"
         "      --square            write every line of normal-resolution pages twice,\n"
         "                            for programs that ignore the resolution\n"
         "      --coding=CODING     read bare coded streams as mh, mr or mmr\n"
         "                            (default: recognised from the data)\n"
         "      --bit-order=ORDER   msb: the coded bytes carry the first bit in\n"
         "                            their most significant bit; lsb: in their\n"
         "                            least significant bit (default: bare\n"
         "                            streams recognised from the data)\n"
         "      --reverse-bits      the same as --bit-order=msb\n"
         "      --width=N           read bare coded streams as lines of N pixels\n"
         "                            (default: found from the data)\n"
         "      --max-length=MM     cut pages longer than MM millimetres into pieces\n"
         "  -i, --info              list the pages of each file instead\n"
         "      --json              --info as one JSON document per file (implies --info)\n"
         "      --ocr               recognise the text: PDF files get an invisible\n"
         "                            text layer, --json lists each page's text\n"
         "      --lang=LANGS        the languages of the text, such as eng+deu\n"
         "                            (default: eng)\n"
         "  -j, --jobs=N            convert N files at a time (default: one per\n"
         "                            processor)\n"
         "      --files-from=FILE   also convert the files named in FILE, one a line\n"
         "                            (- reads standard input)\n"
         "      --null              the names in FILE end with NUL, not newline\n"
         "      --shard=I/N         convert only files I, I+N, I+2N, ... of the list\n"
         "                            (one of N machines sharing it)\n"
         "      --print[=PRINTER]   print each file through CUPS (lp) instead, on\n"
         "                            PRINTER or the default printer, each page at\n"
         "                            its true size, made smaller only to fit\n"
         "      --copies=N          print N copies of each file (default 1)\n"
         "      --paper=PAPER       print on a4 or letter sheets (default: the\n"
         "                            printer's paper, else the system's, else a4)\n"
         "  -q, --quiet             report errors only\n"
         "  -v, --verbose           name every picture written\n"
         "  -h, --help              display this help and exit\n"
         "  -V, --version           output version information and exit\n"
         "\n"
         "PNG and PBM pictures are named NAME-PAGE.png (FAX.001, page 2B:\n"
         "FAX-2B.png), a TIFF or PDF file holds all pages as NAME.tif or NAME.pdf,\n"
         "the text of all pages is NAME.txt (a form feed between pages),\n"
         "and PCX pictures are named as the viewer names them (FAX.P2B).\n"
         "\n"
         "Exit status: 0 if every file converted, 1 if any file failed, 2 for a\n"
         "usage error.\n";
}

std::string version_text() {
  return "ranfold-export (Ranfold) " RANFOLD_VERSION "\n";
}

}  // namespace ranfold::exporter
