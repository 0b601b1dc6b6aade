// What printing and mailing share: the exporter beside the viewer, run with
// the viewer's reading of the file, and the words it or lp gave.
#include "driver/handoff.h"

#include <string>
#include <vector>

#include "container/faxhead.h"
#include "host/file.h"
#include "host/program.h"
#include "system/options.h"

namespace ranfold {

// Cuts the viewer's own path at its last slash, so /usr/bin/ranfold gives /usr/bin/ranfold-export;
// a path without a slash falls back to the current directory.
std::string exporterpath() {
  std::string self = host::program_path();
  std::size_t slash = self.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
  return folder + "/ranfold-export";
}

std::vector<std::string> readingoptions() {
  std::vector<std::string> args;
  // Passed only when bitorderdef is set; otherwise the exporter gets no word on bit order.
  if (options.bitorderdef) args.push_back(options.revbitord ? "--bit-order=msb" : "--bit-order=lsb");
  if (options.codingdef == CODEMH) args.push_back("--coding=mh");
  if (options.codingdef == CODEMR) args.push_back("--coding=mr");
  if (options.codingdef == CODEMMR) args.push_back("--coding=mmr");
  if (options.widthdef != 0) args.push_back("--width=" + std::to_string(options.widthdef));
  if (options.storedorder) args.push_back("--stored-order");
  if (options.inverse) args.push_back("--invert");
  // One --bad option is passed in every case: the word BAD stores 0 and gives pattern, B1 gives
  // decoded, B4 gives repeat=4.
  if (options.displaybad == 0)
    args.push_back("--bad=pattern");
  else if (options.displaybad == 1)
    args.push_back("--bad=decoded");
  else
    args.push_back("--bad=repeat=" + std::to_string(options.displaybad));
  return args;
}

bool runexporter(const std::vector<std::string>& args, std::string& said) {
  std::vector<std::string> argv{exporterpath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string problem;
  int status = host::run_reading(argv, said, problem);
  if (status == 0) return true;
  // A negative status puts the problem text in place of the output; a positive one keeps the
  // output, which exporterreason() can search.
  if (status < 0) said = problem;
  return false;
}

std::string reasonin(const std::string& text, const std::string& start) {
  std::string last;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // A last line without a newline still counts; from then passes the end and stops the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
    if (!blank && line.rfind(start, 0) == 0) return line;
    if (!blank) last = line;
  }
  return last;
}

std::string exporterreason(const std::string& said) {
  const std::string me = "ranfold-export: ";
  std::string lp = reasonin(said, "lp:");
  // reasonin() may have fallen back to the last line that is not blank, so the prefix is tested
  // again.
  if (lp.rfind("lp:", 0) == 0) return lp;
  std::string line = reasonin(said, me);
  if (line.rfind(me, 0) != 0) return line;
  line.erase(0, me.size());
  // With fn "a.gr3", "ranfold-export: a.gr3: no pages" becomes "no pages".
  const std::string file = std::string(fn) + ": ";
  if (line.rfind(file, 0) == 0) line.erase(0, file.size());
  return line;
}

}  // namespace ranfold
