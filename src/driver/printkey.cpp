// Ctrl+P in the page view: the open fax, or some of its pages, printed
// through CUPS. Three questions on the status row (the printer, through
// whose known names Tab goes; the copies; the pages), each answered by
// Enter alone with what is most often meant; Esc gives up at any of them.
// The exporter then makes the sheets, each page at its true size on the
// paper, and hands them to lp.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode/fax.h"
#include "driver/handoff.h"
#include "driver/prompt.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/program.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

constexpr int PRINTERTEXT = 270, COPIESTEXT = 271, PAGESTEXT = 272, PRINTINGTEXT = 273, SENTTEXT = 274,
              SENTCOPIESTEXT = 275, NOTPRINTEDTEXT = 276, NOPRINTERTEXT = 277,
              NOPRINTERWHYTEXT = 278;
constexpr std::size_t MOSTNAME = 40;    // CUPS names its queues in at most 127, few in more than 20
constexpr std::size_t MOSTCOPIES = 3;
constexpr std::size_t MOSTPAGES = 30;
constexpr std::size_t LISTWIDTH = 30;   // the known printers, as many as fit the row

struct Printers {
  std::vector<std::string> names;
  std::string fallback;  // the default destination, else the first known
  std::string problem;   // why none is known
};

std::vector<std::string> linesof(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) out.push_back(line);
    from = end + 1;
  }
  return out;
}

// The queues CUPS knows (lpstat -e) and the user's default one (lpstat -d,
// whose words are the locale's: the name follows its last colon).
Printers knownprinters() {
  Printers p;
  std::string out, problem;
  int status = host::run_reading({"lpstat", "-e"}, out, problem);
  if (status != 0) {
    p.problem = status < 0 ? problem : reasonin(out, "lpstat:");
    return p;
  }
  p.names = linesof(out);
  if (host::run_reading({"lpstat", "-d"}, out, problem) == 0) {
    std::string said = reasonin(out, "");
    std::size_t colon = said.rfind(": ");
    std::string name = colon == std::string::npos ? "" : said.substr(colon + 2);
    for (const std::string& n : p.names)
      if (n == name) p.fallback = name;
  }
  if (p.fallback.empty() && !p.names.empty()) p.fallback = p.names.front();
  // Without a scheduler lpstat lists nothing and says nothing: it says so
  // when asked.
  if (p.names.empty() && host::run_reading({"lpstat", "-r"}, out, problem) >= 0 &&
      out.find("not running") != std::string::npos)
    p.problem = reasonin(out, "");
  return p;
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return ellipsized(s, LISTWIDTH);
}

// CUPS's queue names are printable, without blanks or #; a / names one of
// the queue's instances (lpstat lists them so too).
bool namechar(char c) { return c != ' ' && c != '#'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
// Page lists as the exporter reads them ("1-3,5,2B"), or "." for the page
// on view.
bool pagechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '.'; }

struct Job {
  std::string printer;
  unsigned copies = 1;
  std::string pages;  // empty: all
};

// Tab: the known printer after the one typed, or the first whose name
// starts as typed, or the first; round the list.
std::string nextprinter(const std::vector<std::string>& names, const std::string& typed) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == typed) return names[(i + 1) % names.size()];
  for (const std::string& n : names)
    if (n.rfind(typed, 0) == 0) return n;
  return names.empty() ? typed : names.front();
}

bool askjob(const Printers& known, Job& job) {
  std::string list = joined(known.names);
  if (!askline([&](const std::string& t) { mess(PRINTERTEXT, known.fallback.c_str(), list.c_str(), t.c_str()); },
               namechar, MOSTNAME, job.printer,
               [&](const std::string& t) { return nextprinter(known.names, t); }))
    return false;
  if (job.printer.empty()) job.printer = known.fallback;  // never empty: a printer is known
  for (;;) {
    std::string copies;
    if (!askline([](const std::string& t) { mess(COPIESTEXT, t.c_str()); }, digit, MOSTCOPIES, copies))
      return false;
    job.copies = copies.empty() ? 1 : static_cast<unsigned>(std::stoul(copies));
    if (job.copies > 0) break;
    beep();
  }
  std::string here = viewed().pagename(viewed().page);
  if (!askline([&](const std::string& t) { mess(PAGESTEXT, here.c_str(), t.c_str()); }, pagechar, MOSTPAGES,
               job.pages))
    return false;
  if (job.pages == ".") job.pages = here;
  return true;
}

std::vector<std::string> printargs(const Job& job) {
  // -v: the exporter says how many pages it printed.
  std::vector<std::string> args{"-v", "--print=" + job.printer, "--copies=" + std::to_string(job.copies)};
  if (!job.pages.empty()) args.push_back("--pages=" + job.pages);
  // Pages cut into pieces on view are printed a sheet a piece.
  if (options.maxpagelen != 0) args.push_back("--max-length=" + std::to_string(options.maxpagelen));
  std::vector<std::string> reading = readingoptions();
  args.insert(args.end(), reading.begin(), reading.end());
  args.push_back("--");
  args.push_back(fn);
  return args;
}

// The pages the exporter says it printed, on its last line that tells them
// (after the file's name, which may hold anything).
unsigned printedpages(const std::string& said) {
  const std::string word = ": printed ";
  std::size_t at = said.rfind(word);
  return at == std::string::npos ? 0 : static_cast<unsigned>(std::strtoul(said.c_str() + at + word.size(), nullptr, 10));
}

}  // namespace

void printfax() {
  Printers known = knownprinters();
  if (known.names.empty()) {
    if (known.problem.empty())
      mess(NOPRINTERTEXT);
    else
      mess(NOPRINTERWHYTEXT, known.problem.c_str());
    keepnotice();
    return;
  }
  Job job;
  if (!askjob(known, job)) return;
  const char* printer = job.printer.c_str();
  mess(PRINTINGTEXT, printer);
  host::display_pump(true);
  std::string said;
  if (!runexporter(printargs(job), said)) {
    mess(NOTPRINTEDTEXT, exporterreason(said).c_str());
  } else if (job.copies > 1) {
    mess(SENTCOPIESTEXT, printedpages(said), printer, job.copies);
  } else {
    mess(SENTTEXT, printedpages(said), printer);
  }
  keepnotice();
}

}  // namespace ranfold
