#include "export/run.h"

#include <cstdio>

#include "export/cli.h"
#include "export/convert.h"
#include "export/info.h"
#include "export/names.h"
#include "export/output.h"
#include "export/progress.h"
#include "export/text.h"
#include "export/walk.h"
#include "host/console.h"
#include "host/file.h"
#include "host/keys.h"

namespace ranfold::exporter {
namespace {

constexpr char ME[] = "ranfold-export";

void say(const std::string& file, const std::string& text) {
  progress::clear();
  std::fprintf(stderr, "%s: %s: %s\n", ME, clean_utf8(file).c_str(), clean_utf8(text).c_str());
}

void put_out(const std::string& text) {
  progress::clear();
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

WalkSettings settings_of(const Options& opt) {
  return {opt.displaybad, opt.invert, opt.reversebits, opt.bitorderset, opt.coding, opt.maxlength};
}

// Whether a later page can still be one the user asked for.
struct Chooser {
  const PageList& pages;
  unsigned lastnumber = 0;
  bool goon() const { return !pages.done_after(lastnumber); }
  void saw(const std::string& label) {
    std::string piece;
    split_label(label, lastnumber, piece);
  }
};

void report_warnings(const Options& opt, const std::string& path, const PageReport& p) {
  if (opt.quiet || opt.info) return;
  for (const std::string& w : p.warnings) say(path, "page " + p.label + ": " + w);
}

void report_dropped(const Options& opt, const FileReport& r) {
  if (opt.quiet || opt.info) return;
  for (const DroppedPage& d : r.dropped)
    say(r.path, "page " + d.label + ": " + (d.warning.empty() ? "no scan line" : d.warning));
}

bool convert_file(const Options& opt, Outputs& outputs, const std::string& path) {
  FileReport r;
  Converter conv(opt, outputs, path);
  std::string problem;
  if (!opt.info && !conv.prepare(problem)) {
    say(path, problem);
    return false;
  }
  Chooser chooser{opt.pages};
  std::vector<std::string> problems;
  unsigned chosen = 0;
  auto ready = [&](const PageReport& p) {
    chooser.saw(p.label);
    report_warnings(opt, path, p);
    progress::page_done();
    if (opt.info || !opt.pages.wants(p.label)) return true;
    ++chosen;
    return conv.page(p, problems);
  };
  walk_file(path, ready, [&] { return chooser.goon(); }, progress::tick, r);
  report_dropped(opt, r);
  if (!opt.info && problems.empty() && !conv.finish(problem)) problems.push_back(problem);
  if (!opt.info && r.problem.empty() && chosen == 0 && !r.pages.empty())
    problems.push_back("no page matches the list of --pages");
  if (opt.info) put_out(opt.json ? info_json(r, opt.pages) : info_table(r, opt.pages));
  if (!r.problem.empty()) say(path, r.problem);
  for (const std::string& p : problems) say(path, p);
  return r.problem.empty() && problems.empty();
}

// Directory and stem of a path, and its extension, in upper case.
struct NameParts {
  std::string base, ext;
};
NameParts parts_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {upper(path), ""};
  return {upper(path.substr(0, dot)), upper(path.substr(dot + 1))};
}

// A Korvel fax has its companion record beside it under the fax's name with
// .FAX; given both, as "dir/*" gives them, the record is no fax of its own,
// and read as a stream it would take the name of the fax's first picture.
std::string fax_of_companion(const std::string& path, const std::vector<std::string>& files) {
  NameParts me = parts_of(path);
  if (me.ext != "FAX") return "";
  for (const std::string& f : files) {
    NameParts other = parts_of(f);
    if (other.base == me.base && other.ext != "FAX") return f;
  }
  return "";
}

int usage(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ME, problem.c_str(), ME);
  return 2;
}

bool prepare_outdir(const Options& opt) {
  if (opt.outdir.empty() || opt.info) return true;
  if (host::make_directory(opt.outdir.c_str()) == 0) return true;
  say(opt.outdir, "cannot create the directory: " + system_reason());
  return false;
}

}  // namespace

int export_main(int argc, char** argv) {
  Options opt;
  std::string problem;
  switch (parse_args(argc, argv, opt, problem)) {
    case Parsed::HELP: std::fputs(help_text().c_str(), stdout); return 0;
    case Parsed::VERSION: std::fputs(version_text().c_str(), stdout); return 0;
    case Parsed::USAGE: return usage(problem);
    case Parsed::RUN: break;
  }
  if (!prepare_outdir(opt)) return 1;
  // Nobody types at the exporter: the decoder's checks for a stop key must
  // find none, whatever the environment asks of the viewer.
  host::keys_off();
  host::console_to_stderr(true);
  if (!start_walks(settings_of(opt))) return 1;
  Outputs outputs;
  for (const std::string& f : opt.files) outputs.add_input(f);
  std::vector<std::string> faxes;
  for (const std::string& f : opt.files) {
    std::string fax = fax_of_companion(f, opt.files);
    if (fax.empty())
      faxes.push_back(f);
    else if (opt.verbose)
      say(f, "the companion record of " + fax + ", no fax file: skipped");
  }
  bool bar = host::is_terminal(2) && !opt.quiet;
  progress::enable(bar);
  if (bar) progress::set_total(count_pages(faxes));
  bool allgood = true;
  for (const std::string& f : faxes)
    if (!convert_file(opt, outputs, f)) allgood = false;
  progress::clear();
  end_walks();
  return allgood ? 0 : 1;
}

}  // namespace ranfold::exporter
