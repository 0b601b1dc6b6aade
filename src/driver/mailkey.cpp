// Ctrl+E in the page view: the open fax as one PDF file, handed to the
// desktop's mail program as an attachment (xdg-email --attach), which opens
// a new message with it. The file is made in a folder of the user's alone
// under the runtime folder, where it stays for the mail program to read
// when it pleases; the viewer does not wait for the mail program.
#include <string>
#include <vector>

#include "driver/handoff.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/file.h"
#include "host/program.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

constexpr int MAILEDTEXT = 280, NOTMAILEDTEXT = 281, NOMAILERTEXT = 282;
constexpr char MAILER[] = "xdg-email";
constexpr std::size_t PATHWIDTH = 33;  // the PDF's path where the row has room

bool endswith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The PDF of the fax on view in a new private folder; empty with the
// reason in `problem`.
std::string writepdf(std::string& problem) {
  std::string folder = host::private_folder("ranfold-mail", problem);
  if (folder.empty()) return "";
  std::vector<std::string> args{"-q", "-f", "pdf", "-o", folder};
  std::vector<std::string> reading = readingoptions();
  args.insert(args.end(), reading.begin(), reading.end());
  args.push_back("--");
  args.push_back(fn);
  std::string said;
  if (!runexporter(args, said)) {
    problem = exporterreason(said);
    return "";
  }
  // The exporter names the file after the fax.
  for (const std::string& f : host::folder_files(folder.c_str()))
    if (endswith(f, ".pdf")) return f;
  problem = "the exporter wrote no PDF file";
  return "";
}

std::string lastpart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void mailfax() {
  std::erase_if(onview->handedto, [](long pid) { return host::program_ended(pid); });
  std::string problem;
  std::string pdf = writepdf(problem);
  if (pdf.empty()) {
    mess(NOTMAILEDTEXT, problem.c_str());
    keepnotice();
    return;
  }
  // The path is absolute: it never reads as an option of the mail program.
  long pid = host::start_program({MAILER, "--attach", pdf}, problem);
  if (pid < 0 && problem.find("No such file") != std::string::npos) {
    mess(NOMAILERTEXT, ellipsized(pdf, PATHWIDTH).c_str());
  } else if (pid < 0) {
    mess(NOTMAILEDTEXT, problem.c_str());
  } else {
    onview->handedto.push_back(pid);
    mess(MAILEDTEXT, lastpart(pdf).c_str());
  }
  keepnotice();
}

}  // namespace ranfold
