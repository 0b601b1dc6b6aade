#include "export/run.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "export/cli.h"
#include "export/convert.h"
#include "export/emit.h"
#include "export/info.h"
#include "export/inputs.h"
#include "export/names.h"
#include "export/output.h"
#include "export/progress.h"
#include "export/text.h"
#include "export/parallel.h"
#include "export/pdfout.h"
#include "export/walk.h"
#include "host/console.h"
#include "host/file.h"
#include "host/keys.h"
#include "host/module.h"
#include "host/workers.h"

namespace ranfold::exporter {
namespace {

constexpr char ME[] = "ranfold-export";

void say(Emitter& emit, const std::string& file, const std::string& text) {
  emit.err(std::string(ME) + ": " + shown(file) + ": " + shown(text) + "\n");
}

WalkSettings settings_of(const Options& opt) {
  return {opt.displaybad, opt.invert, opt.reversebits, opt.bitorderset, opt.coding, opt.width,
          opt.skiplines, opt.maxlength, opt.storedorder};
}

// Whether a later page can still be one the user asked for.
struct Chooser {
  const PageList& pages;
  unsigned lastnumber = 0;
  bool goon() const { return !pages.done_after(lastnumber); }
  // Notes the page number from the label for goon(); the piece that split_label also returns is
  // not needed here.
  void saw(const std::string& label) {
    std::string piece;
    split_label(label, lastnumber, piece);
  }
};

// PBM and PCX pictures take their rows one after another, and so does the
// Group 4 coder of TIFF and PDF pages: a page longer than this many lines
// is written (or coded) as it is decoded a second time rather than held
// whole (a page of 1728 pels holds some 216 bytes a line). PNG pictures
// are compressed whole, from the one copy of the rows they make as the
// rows come; the text recognition takes the page whole.
constexpr Word STREAMED_AFTER = 4096;

Word rows_kept(const Options& opt) {
  return opt.format != Format::TXT && !opt.info && !opt.ocr ? STREAMED_AFTER : 0;
}

void report_warnings(Run& run, const std::string& path, const PageReport& p) {
  if (run.opt.quiet || run.opt.info) return;
  // The cut was asked for on this command line: the note stays in the
  // page's report (--json, --info) as the viewer's status line shows it.
  if (p.split) return;
  for (const std::string& w : p.warnings) say(run.emit, path, "page " + p.label + ": " + w);
}

void report_dropped(Run& run, const FileReport& r) {
  if (run.opt.quiet || run.opt.info) return;
  for (const std::string& n : r.notes) say(run.emit, r.path, n);
  for (const DroppedPage& d : r.dropped)
    say(run.emit, r.path, "page " + d.label + ": " + (d.warning.empty() ? "no scan line" : d.warning));
}

}  // namespace

bool convert_file(Run& run, const std::string& path, unsigned& pages) {
  const Options& opt = run.opt;
  FileReport r;
  Converter conv(opt, run.outputs, run.emit, run.pdf, run.reader, path);
  std::string problem;
  if (!opt.info && !conv.prepare(problem)) {
    say(run.emit, path, problem);
    return false;
  }
  Chooser chooser{opt.pages};
  std::vector<std::string> problems;
  unsigned chosen = 0;
  PageTexts texts;
  auto ready = [&](const PageReport& p) {
    chooser.saw(p.label);
    report_warnings(run, path, p);
    run.bar.page_done();
    if (opt.info && opt.ocr && opt.pages.wants(p.label)) {
      std::string why;
      if (!conv.recognise(p, texts[p.label], why)) problems.push_back(why);
      return true;
    }
    if (opt.info || !opt.pages.wants(p.label)) return true;
    ++chosen;
    return conv.page(p, problems);
  };
  walk_file(path, ready, [&] { return chooser.goon(); }, [&](DWord at) { run.bar.decoded_to(at); }, r,
            rows_kept(opt));
  pages = static_cast<unsigned>(r.pages.size());
  report_dropped(run, r);
  if (!opt.info && problems.empty() && !conv.finish(problem)) problems.push_back(problem);
  if (!opt.info && r.problem.empty() && chosen == 0 && !r.pages.empty())
    problems.push_back("no page matches the list of --pages");
  if (opt.info) run.emit.out(opt.json ? info_json(r, opt.pages, opt.ocr ? &texts : nullptr) : info_table(r, opt.pages));
  if (!r.problem.empty()) say(run.emit, path, r.problem);
  for (const std::string& p : problems) say(run.emit, path, p);
  return r.problem.empty() && problems.empty();
}

namespace {

int usage(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ME, problem.c_str(), ME);
  return 2;
}

// The directory of -o is made when the first picture goes into it, so a run
// that writes none leaves none behind; a name that something other than a
// directory has fails at once.
bool prepare_outdir(const Options& opt, Emitter& emit) {
  if (opt.outdir.empty() || opt.info) return true;
  std::vector<char> part(host::MAXPATH), target(host::MAXPATH);
  if (host::dangling_link(opt.outdir.c_str(), part.data(), target.data())) {
    say(emit, opt.outdir, std::string("cannot create the directory: ") + part.data() + " is a symbolic link to " +
                        target.data() + ", which does not exist");
    return false;
  }
  unsigned long long dev = 0, ino = 0;
  if (host::is_directory(opt.outdir.c_str()) || !host::file_identity(opt.outdir.c_str(), &dev, &ino)) return true;
  say(emit, opt.outdir, "cannot create the directory: it is not a directory");
  return false;
}

// The files of the run, from the command line and the list, less the
// companion records, this machine's share of them.
bool gather(const Options& opt, Emitter& emit, std::vector<std::string>& all, std::vector<std::string>& faxes) {
  all = opt.files;
  std::string problem;
  if (!opt.filesfrom.empty() && !read_name_list(opt.filesfrom, opt.nul, all, problem)) {
    say(emit, opt.filesfrom == "-" ? "standard input" : opt.filesfrom, "cannot read the list of files: " + problem);
    return false;
  }
  std::vector<Companion> skipped;
  std::vector<Repeat> repeats;
  faxes = shard_of(once(faxes_of(all, skipped), repeats), opt.shard, opt.shards);
  if (opt.verbose)
    for (const Companion& c : skipped) say(emit, c.record, "the companion record of " + c.fax + ", no fax file: skipped");
  if (!opt.quiet)
    for (const Repeat& r : repeats)
      say(emit, r.again, (r.again == r.first ? std::string("named again") : "the same file as " + r.first) +
                       ": converted once");
  return true;
}

// An unreadable size counts as 0. The file then adds nothing to the total, and tick() does not
// follow the decoder through it.
unsigned long long size_of(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<unsigned long long>(n);
}

// The engine, made once here: a wrong language or a missing engine is said
// before any file is read, and every worker starts with it. Workers are
// processes side by side: each engine keeps to one thread.
bool start_reader(ocr::Reader& reader, bool parallel, Emitter& emit) {
  if (parallel) host::module_setting("OMP_THREAD_LIMIT", "1");
  std::string problem;
  if (reader.ready(problem)) return true;
  emit.err(std::string(ME) + ": " + problem + "\n");
  return false;
}

bool one_at_a_time(Run& run, const std::vector<std::string>& faxes, const std::vector<unsigned long long>& sizes) {
  bool allgood = true;
  for (std::size_t i = 0; i < faxes.size(); ++i) {
    run.bar.file_started(sizes[i]);
    unsigned pages = 0;
    if (!convert_file(run, faxes[i], pages)) allgood = false;
    run.bar.file_done();
  }
  return allgood;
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
  ProgressBar bar;
  Emitter emit(&bar);
  std::vector<std::string> all, faxes;
  if (!gather(opt, emit, all, faxes)) return 1;
  if (!prepare_outdir(opt, emit)) return 1;
  // Nobody types at the exporter: the decoder's checks for a stop key must
  // find none, whatever the environment asks of the viewer.
  host::keys_off();
  host::console_to_stderr(true);
  if (!start_walks(settings_of(opt))) return 1;
  Outputs outputs;
  if (!opt.info) outputs.set_outdir(opt.outdir);
  for (const std::string& f : all) outputs.add_input(f);
  std::vector<unsigned long long> sizes;
  unsigned long long total = 0;
  for (const std::string& f : faxes) total += sizes.emplace_back(size_of(f));
  bar.enable(host::is_terminal(2) && !opt.quiet);
  bar.set_total(total, static_cast<unsigned>(faxes.size()));
  PdfWriter pdf;
  ocr::Reader reader(opt.languages);
  Run run{opt, outputs, bar, emit, pdf, reader};
  // Printed files go to the printer one after another, in the order given.
  unsigned jobs = opt.print ? 1 : opt.jobs != 0 ? opt.jobs : host::processors();
  std::vector<std::vector<std::size_t>> groups = name_groups(faxes, opt.outdir);
  bool parallel = jobs > 1 && groups.size() > 1;
  if (opt.ocr && !start_reader(reader, parallel, emit)) {
    end_walks();
    return 1;
  }
  // Loaded once here, the PDF writer is every worker's without loading it again.
  if (parallel && opt.format == Format::PDF && !opt.info) pdf.load();
  bool allgood = parallel ? side_by_side(run, faxes, sizes, groups, jobs) : one_at_a_time(run, faxes, sizes);
  bar.clear();
  end_walks();
  return allgood ? 0 : 1;
}

}  // namespace ranfold::exporter
