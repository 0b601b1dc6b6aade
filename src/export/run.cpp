#include "export/run.h"

#include <cstdio>
#include <memory>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "driver/viewer.h"
#include "export/cli.h"
#include "export/info.h"
#include "export/names.h"
#include "export/output.h"
#include "export/pbmout.h"
#include "export/picture.h"
#include "export/pngout.h"
#include "export/progress.h"
#include "export/text.h"
#include "export/tiffout.h"
#include "export/walk.h"
#include "host/console.h"
#include "host/file.h"
#include "host/keys.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"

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

// The current page of the store as the picture every format writes.
Picture store_picture(const Options& opt) {
  bool skip = opt.skiplines && skipline;
  return take_picture(scanlinep, badscan, lines, displaybad, skip, inverse != 0, ptab[page].high != 0);
}

// One fax file converted into pictures; its failures go into `problem`.
class Converter {
 public:
  Converter(const Options& opt, Outputs& outputs, const std::string& path)
      : opt_(opt), out_(outputs), path_(path) {}

  // Before the walk: whether the file's pictures can be written at all.
  bool prepare(std::string& problem) {
    if (opt_.format != Format::TIFF) return true;
    tiffname_ = tiff_name(opt_.outdir, path_);
    if (host::same_file(tiffname_.c_str(), path_.c_str())) {
      problem = tiffname_ + " is the fax file itself; use -o to write it elsewhere";
      return false;
    }
    if (!out_.may_write(tiffname_, problem)) return false;
    tiff_ = std::make_unique<TiffDoc>();
    return true;
  }

  bool page(const PageReport& p, std::string& problem) {
    switch (opt_.format) {
      case Format::PNG: return png(p, problem);
      case Format::PBM: return pbm(p, problem);
      case Format::PCX: return pcx(p, problem);
      case Format::TIFF: return tiffpage(p, problem);
    }
    return false;
  }

  bool finish(std::string& problem) {
    if (!tiff_ || tiff_->pages() == 0) return true;
    std::vector<Byte> bytes;
    if (!tiff_->finish(bytes, problem) || !out_.commit(tiffname_, bytes, problem)) return false;
    wrote(tiffname_);
    return true;
  }

 private:
  void wrote(const std::string& name) {
    if (opt_.verbose) say(path_, "wrote " + name);
  }

  bool commit(const std::string& name, const std::vector<Byte>& bytes, std::string& problem) {
    if (!out_.may_write(name, problem) || !out_.commit(name, bytes, problem)) return false;
    wrote(name);
    return true;
  }

  bool png(const PageReport& p, std::string& problem) {
    std::vector<Byte> bytes;
    if (!encode_png(store_picture(opt_), bytes, problem)) return false;
    return commit(page_picture_name(opt_.outdir, path_, p.label, "png"), bytes, problem);
  }

  bool pbm(const PageReport& p, std::string& problem) {
    return commit(page_picture_name(opt_.outdir, path_, p.label, "pbm"), encode_pbm(store_picture(opt_)),
                  problem);
  }

  bool tiffpage(const PageReport& p, std::string& problem) {
    PageTags tags{p.sender, tiff_datetime(p.date)};
    return tiff_->add_page(store_picture(opt_), tags, problem);
  }

  // The viewer's own PCX writer, through a temporary file.
  bool pcx(const PageReport& p, std::string& problem) {
    std::string name = pcx_name(opt_.outdir, path_, p.label);
    if (!out_.may_write(name, problem)) return false;
    File f = out_.begin(name, problem);
    if (f < 0) return false;
    skipline = opt_.skiplines && skipline ? TRUE : FALSE;
    outfile = f;
    ioerr = FALSE;
    pcxinit(skipline ? static_cast<Word>((lines + 1) / 2) : lines, faxbuf);
    for (Word i = 0; i < lines; ++i) pcxout(scanlinep[i], badscan[i] != 0 ? TRUE : FALSE);
    writeoutbuf();
    bool complete = !ioerr;
    if (!complete) problem = "cannot write " + name + ": " + system_reason();
    pcxfin();
    if (!out_.end(-1, complete, problem)) return false;
    wrote(name);
    return true;
  }

  const Options& opt_;
  Outputs& out_;
  std::string path_;
  std::string tiffname_;
  std::unique_ptr<TiffDoc> tiff_;
};

WalkSettings settings_of(const Options& opt) {
  return {opt.displaybad, opt.invert, opt.reversebits, opt.maxlength};
}

// Whether a later page can still be one the user asked for.
struct Chooser {
  const PageList& pages;
  unsigned lastnumber = 0;
  bool goon() const { return !pages.done_after(lastnumber); }
  void saw(const std::string& label) {
    char piece = '\0';
    split_label(label, lastnumber, piece);
  }
};

void report_warnings(const Options& opt, const FileReport& r, const PageReport* p) {
  if (opt.quiet || opt.info) return;
  if (p != nullptr)
    for (const std::string& w : p->warnings) say(r.path, "page " + p->label + ": " + w);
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
  unsigned written = 0;
  auto ready = [&](const PageReport& p) {
    chooser.saw(p.label);
    report_warnings(opt, r, &p);
    progress::page_done();
    if (opt.info || !opt.pages.wants(p.label)) return true;
    if (!conv.page(p, problem)) return false;
    ++written;
    return true;
  };
  walk_file(path, settings_of(opt), ready, [&] { return chooser.goon(); }, progress::tick, r);
  report_dropped(opt, r);
  if (problem.empty() && !opt.info) conv.finish(problem);
  if (problem.empty() && !opt.info && r.problem.empty() && written == 0)
    problem = "no page matches the list of --pages";
  if (opt.info) put_out(opt.json ? info_json(r, opt.pages) : info_table(r, opt.pages));
  if (!r.problem.empty()) say(path, r.problem);
  if (!problem.empty()) say(path, problem);
  return r.problem.empty() && problem.empty();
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
  if (!start_walks(opt.maxlength)) return 1;
  Outputs outputs;
  for (const std::string& f : opt.files) outputs.add_input(f);
  bool bar = host::is_terminal(2) && !opt.quiet;
  progress::enable(bar);
  if (bar) progress::set_total(count_pages(opt.files));
  bool allgood = true;
  for (const std::string& f : opt.files)
    if (!convert_file(opt, outputs, f)) allgood = false;
  progress::clear();
  end_walks();
  return allgood ? 0 : 1;
}

}  // namespace ranfold::exporter
