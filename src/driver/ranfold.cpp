// The program's start and end: the services come up in a fixed order, and
// whichever step fails, everything set up before it is released in reverse.
#include <cstring>
#include <memory>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "decode/fax.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "driver/viewmemory.h"
#include "host/display.h"
#include "host/file.h"
#include "page/pagewalk.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

constexpr Word CMDHELP = 37;
constexpr const char* BANNER = "Ranfold 0.95, the viewer for received faxes\n";

// No banner after a quiet word, nor before the information screen.
bool quiet(int argc, char** argv) {
  if (argc < 3) return false;
  const char* w = argv[2];
  return isquietword(w) || std::strcmp(w, "/Korvel") == 0;
}

// Exit statuses, as a Linux user expects them of a program run from scripts
// and file managers: 0 when the fax was shown (or the help asked for), 1 when
// something could not be had, 2 for a command line that was not understood.
constexpr int EXIT_SHOWN = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// What a Linux user types to ask any program for its help or its version;
// they are never the name of a fax.
bool asks(int argc, char** argv, const char* a, const char* b) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], a) == 0 || (b != nullptr && std::strcmp(argv[i], b) == 0)) return true;
  return false;
}

// Pages of the file that are no fax are named once, before the first page:
// the page itself, or how many there are (each warning holds the screen for
// a while).
void reportleftout(const Fax& doc) {
  if (doc.leftout == 1) warning(doc.leftpages[0].reason, static_cast<unsigned>(doc.leftpages[0].page));
  if (doc.leftout > 1) warning(LEFTOUTTEXT, static_cast<unsigned>(doc.leftout));
  for (const FileNote& n : doc.filenotes) warning(n.text, static_cast<unsigned>(n.arg));
}

// The reading options of the command line, as each file is opened with them.
ReadOptions readoptions() { return ReadOptions{options.revbitord, options.bitorderdef, options.codingdef, options.widthdef}; }

bool openfax(int i) {
  if (!faxname(faxfile_arg(i), fn)) {
    error(16, faxfile_arg(i), "file name too long");
    return false;
  }
  // Everything that names the file (status line, messages, pictures, the
  // window title) names it as it was found, not as it was typed.
  host::found_path(fn, fn);
  auto doc = std::make_unique<Fax>(readoptions());
  const char* kind = doc->readhead(fn);
  Word why = kind != nullptr ? doc->nofax() : doc->notfax;
  if (why != 0) {
    error(NOTFAXTEXT, fn, getLng(why) != nullptr ? getLng(why) : "");
    return false;
  }
  if (kind == nullptr) {
    error(16, fn, lowerreason(host::error_number()).c_str());
    return false;
  }
  onview->doc = std::move(doc);
  onview->current = i;
  host::display_set_title(filename(fn), i + 1, faxfiles());
  return true;
}

// The next file that opens in the direction of `step`; a file that does not
// open is reported and passed over, and when none does, the file that was
// on view opens again.
void stepfile(int first, int step) {
  int from = onview->current;
  for (int i = first; i >= 0 && i < faxfiles(); i += step)
    if (openfax(i)) return;
  if (!openfax(from)) onview->filestep = 0;
}

// Steps 7 to 10: the fax file open, the graphics screen and the page loop,
// once for each file the user goes to.
int view(VideoModes& video) {
  if (!openfax(0)) return EXIT_FAILED;
  host::display_set_painter(&paintpage);
  if (adapter != NOADAPTER) host::display_set_page_view(false);
  setview(video);
  for (;;) {
    reportleftout(viewed());
    onview->filestep = 0;
    mainloop();
    int step = onview->filestep;
    int first = onview->opennext >= 0 ? onview->opennext : onview->current + step;
    onview->opennext = -1;
    rememberview(*onview);
    viewed().closefax();
    if (step == 0) break;
    stepfile(first, step);
    if (onview->filestep == 0) break;
  }
  finview(video);
  return EXIT_SHOWN;
}

// The viewer of the run, its store set up for the steps from 7 on and given
// back after them.
int runviewer(VideoModes& video) {
  Viewer viewer(&video);
  onview = &viewer;
  // The store holds every piece whole: the page length in fine lines, or
  // whole pages, as many lines as it can have.
  viewer.store.maxscanline = longestpiece(options.maxpagelen);
  int status = initscan(viewer.store) ? view(video) : EXIT_FAILED;
  finscan(viewer.store);
  host::display_set_painter(nullptr);
  onview = nullptr;
  return status;
}

}  // namespace

Word adapter = NOADAPTER;
Viewer* onview = nullptr;

Fax& viewed() {
  if (!onview->doc) onview->doc = std::make_unique<Fax>(readoptions());
  return *onview->doc;
}

bool canstep(int step) {
  int to = onview->current + step;
  return to >= 0 && to < faxfiles();
}

Bool vfaxparam(const char* s) {
  static constexpr char adapters[][5] = {"VGA", "EGA", "CGA", "HGC", "VGA+"};
  for (Word i = 0; i < 5; ++i)
    if (std::strcmp(s, adapters[i]) == 0) {
      adapter = i;
      return TRUE;
    }
  return FALSE;
}

int ranfold_main(int argc, char** argv) {
  int status = EXIT_FAILED;
  VideoModes video;
  initview(video);
  adapter = NOADAPTER;
  bool version = asks(argc, argv, "--version", nullptr);
  if (version || !quiet(argc, argv)) mess(BANNER);
  if (version) return EXIT_SHOWN;
  if (initmisc()) {
    options.maxpagelen = 0;
    // The help comes as for a run without arguments, before any file is opened.
    char* none[] = {argv[0], nullptr};
    bool help = asks(argc, argv, "--help", "-h");
    PRes r = help ? param(1, none, fn, CMDHELP, vfaxparam) : param(argc, argv, fn, CMDHELP, vfaxparam);
    if (r == MADE) {
      if (adapter != NOADAPTER) setgmode(video, adapter);
      status = runviewer(video);
    } else {
      status = r == HELP ? EXIT_SHOWN : EXIT_USAGE;
    }
  }
  finmisc();
  return status;
}

}  // namespace ranfold
