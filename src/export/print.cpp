#include "export/print.h"

#include "host/program.h"

namespace ranfold::exporter {

Paper paper_of(Paper asked) {
  if (asked != Paper::AUTO) return asked;
  return host::paper_name() == "letter" ? Paper::LETTER : Paper::A4;
}

PageSize sheet_of(Paper p) {
  if (p == Paper::LETTER) return {612, 792};
  return {210 * 72 / 25.4, 297 * 72 / 25.4};
}

const char* media_of(Paper p) { return p == Paper::LETTER ? "Letter" : "A4"; }

std::vector<std::string> lp_command(const std::string& printer, unsigned copies, Paper paper,
                                    const std::string& title) {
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
  if (status < 0) return false;
  if (status == 0) return true;
  problem = "lp could not print the file (exit status " + std::to_string(status) + ")";
  return false;
}

}  // namespace ranfold::exporter
