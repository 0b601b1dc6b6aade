// The exporter's command line, read with the GNU long-option rules: options
// and file names in any order, "--" ends the options, long options may be
// abbreviated while the abbreviation is unique and take their value after
// "=" or as the next argument, short options may be grouped ("-qi") and take
// their value attached or as the next argument.
#pragma once
#include <string>
#include <vector>

#include "export/pagelist.h"
#include "host/types.h"

namespace ranfold::exporter {

enum class Format { PNG, TIFF, PBM, PCX, PDF, TXT };
// The sheets a printer takes; AUTO: the system's paper (host::paper_name).
enum class Paper { AUTO, A4, LETTER };

struct Options {
  Format format = Format::PNG;
  bool formatgiven = false;      // -f was given
  std::string outdir;            // empty: beside each fax file
  PageList pages;                // empty: every page
  Word displaybad = 3;           // the viewer's damaged-line modes 0, 1 and N
  bool skiplines = false;
  bool storedorder = false;  // TIFF pages as stored, whatever their Orientation
  bool invert = false;
  bool reversebits = false;      // the bytes hold their first bit in bit 7
  bool bitorderset = false;      // reversebits given by option: bare streams are read that way alone
  Byte coding = 0xFF;            // the coding of bare streams; 0xFF: recognised from the data
  Word width = 0;                // the pixels a line of a bare stream has; 0: found from the data
  Word maxlength = 0;            // millimetres, 0 = no limit
  bool ocr = false;              // the pages' text recognised (-f txt, PDF's text layer, --info)
  std::string languages = "eng"; // of the recognition, as "eng+deu"
  bool info = false;
  bool json = false;
  bool quiet = false;
  bool verbose = false;
  unsigned jobs = 0;             // files converted at a time; 0 = one per processor
  std::string filesfrom;         // a list of further files; "-" standard input
  bool nul = false;              // the list's names end with NUL, not newline
  unsigned shard = 1;            // this run takes file shard, shard + shards, ...
  unsigned shards = 1;
  bool square = false;           // normal pages' rows written twice: square pixels
  bool print = false;            // each file printed, as one job, instead of written
  std::string printer;           // empty: the default printer
  unsigned copies = 1;
  Paper paper = Paper::AUTO;
  std::vector<std::string> files;
};

enum class Parsed { RUN, HELP, VERSION, USAGE };

// On USAGE, `problem` says what was wrong, in the form of the message that
// follows "ranfold-export: ".
Parsed parse_args(int argc, const char* const* argv, Options& opt, std::string& problem);

// The longest piece asked for, in millimetres: the most lines a page may
// have (65535) at fine resolution.
constexpr Word MAXLENGTH_MM = 8493;
// The most files converted at a time.
constexpr unsigned MAXJOBS = 1024;
// The most copies of a printed file.
constexpr unsigned MAXCOPIES = 999;

std::string help_text();
std::string version_text();
const char* format_name(Format f);

}  // namespace ranfold::exporter
