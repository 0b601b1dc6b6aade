/*
 * Settles which paper a print job uses, then builds the lp command and feeds it the PDF. paper_of
 * tries the caller's choice, then the options lpoptions reports, read by options_paper and
 * media_paper, and last the host's paper name. The result gives both the sheet size and the media
 * name passed to lp, so the two agree.
 */
#include "export/print.h"

#include <algorithm>

#include "host/program.h"

namespace ranfold::exporter {

namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

Paper media_paper(const std::string& media) {
  std::string m = lowered(media);
  // rfind from position 0 is a prefix test: iso_a4_210x297mm matches, while a name such as a4small
  // gives AUTO.
  if (m == "a4" || m.rfind("iso_a4_", 0) == 0) return Paper::A4;
  if (m == "letter" || m.rfind("na_letter_", 0) == 0) return Paper::LETTER;
  return Paper::AUTO;
}

Paper options_paper(const std::string& options) {
  // Options are blank-separated name=value words; media may list several
  // (its size, its kind, its tray), of which the size tells.
  for (std::size_t at = options.find("media="); at != std::string::npos; at = options.find("media=", at + 1)) {
    // Skips a match inside a longer option name, such as x-media=A4; the option must begin a word.
    if (at != 0 && options[at - 1] != ' ') continue;
    std::size_t from = at + 6, end = options.find_first_of(" \n", from);
    std::string value = options.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Tries each comma-separated piece until one names a known paper: tray1,na_letter_8.5x11in
    // gives AUTO, then LETTER. After the last piece `b` is one past the size, which ends the loop.
    for (std::size_t b = 0; b <= value.size();) {
      std::size_t comma = std::min(value.find(',', b), value.size());
      Paper p = media_paper(value.substr(b, comma - b));
      if (p != Paper::AUTO) return p;
      b = comma + 1;
    }
  }
  return Paper::AUTO;
}

Paper paper_of(Paper asked, const std::string& printer) {
  if (asked != Paper::AUTO) return asked;
  std::vector<std::string> cmd{"lpoptions"};
  if (!printer.empty()) cmd.insert(cmd.end(), {"-p", printer});
  std::string said, problem;
  // A failing lpoptions is no error here: its message is dropped and the host's paper name
  // decides.
  if (host::run_reading(cmd, said, problem) == 0) {
    Paper p = options_paper(said);
    if (p != Paper::AUTO) return p;
  }
  return host::paper_name() == "letter" ? Paper::LETTER : Paper::A4;
}

// Anything but LETTER, AUTO included, gets the A4 sheet, about 595.28 by 841.89 points; media_of
// draws the same line.
PageSize sheet_of(Paper p) {
  if (p == Paper::LETTER) return {612, 792};
  return {210 * 72 / 25.4, 297 * 72 / 25.4};
}

const char* media_of(Paper p) { return p == Paper::LETTER ? "Letter" : "A4"; }

std::vector<std::string> lp_command(const std::string& printer, unsigned copies, Paper paper,
                                    const std::string& title) {
  // The title is an argument of its own, so blanks in it do not split it.
  std::vector<std::string> cmd{"lp", "-t", title, "-n", std::to_string(copies),
                               "-o", std::string("media=") + media_of(paper),
                               // The pages are the sheets already: nothing is to scale them again.
                               "-o", "print-scaling=none"};
  if (!printer.empty()) {
    cmd.push_back("-d");
    cmd.push_back(printer);
  }
  return cmd;
}

bool print_document(const std::vector<Byte>& pdf, const std::vector<std::string>& command, std::string& problem) {
  int status = host::run_with_input(command, pdf.data(), pdf.size(), problem);
  // On a negative status `problem` is left as run_with_input set it; only a positive one, lp's own
  // exit status, gets a message here.
  if (status < 0) return false;
  if (status == 0) return true;
  problem = "lp could not print the file (exit status " + std::to_string(status) + ")";
  return false;
}

}  // namespace ranfold::exporter
