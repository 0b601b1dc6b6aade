// The program's start and end: the services come up in a fixed order, and
// whichever step fails, everything set up before it is released in reverse.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "decode/fax.h"
#include "desk/inbox.h"
#include "driver/cmdline.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "driver/viewmemory.h"
#include "host/display.h"
#include "host/file.h"
#include "host/folder.h"
#include "host/versions.h"
#include "page/pagewalk.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

constexpr Word CMDHELP = 37;
constexpr Word CHARACTERSTEXT = 32;  // the page in characters: how to see it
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

// The version's other lines: the terms and the libraries of this build.
void showversion() {
  mess("Copyright (C) 2026 the Ranfold developers.");
  mess("The terms of copying are not settled yet: ask the developers before passing it on.");
  for (const std::string& line : host::library_versions()) mess("%s", line.c_str());
}

// Pages of the file that are no fax are named once, before the first page:
// the page itself, or how many there are (each warning holds the screen for
// a while).
void reportleftout(const Fax& doc) {
  if (doc.leftout == 1) {
    const LeftOut& l = doc.leftpages[0];
    warning(l.reason, static_cast<unsigned>(l.page), l.why.c_str());
  }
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
    int err = host::error_number();
    error(16, fn, lowerreason(err).c_str());
    std::string near = err == ENOENT ? nearmiss(faxfile_arg(i)) : "";
    if (!near.empty()) hint(28, near.c_str());
    return false;
  }
  onview->doc = std::move(doc);
  onview->current = i;
  if (onview->inbox != nullptr) onview->inbox->box->markread(fn);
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

// The page loop, once for each file the user goes to from the one open.
void viewfiles() {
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
}

// False, with the reason, when there is nowhere to show a page.
bool startscreen(VideoModes& video) {
  if (const char* why = host::display_nowhere()) {
    error(15, why);
    hint(31);
    return false;
  }
  host::display_set_painter(&paintpage);
  if (adapter != NOADAPTER) host::display_set_page_view(false);
  setview(video);
  return true;
}

// The marks of the user's faxes, in the state folder; none kept without one.
std::string markfile() {
  std::string folder = host::state_folder();
  return folder.empty() ? "" : folder + "/inbox";
}

std::string withoutslash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The faxes of the list in the list's order, from the one picked.
void viewpicked(const desk::Inbox& box, int pick) {
  std::vector<std::string> paths;
  for (const desk::Entry* e : box.faxes()) paths.push_back(e->path);
  setfaxfiles(std::move(paths));
  host::display_page_panel({});
  host::display_page_status(nullptr);
  if (openfax(pick)) viewfiles();
}

// The list of a folder's faxes, read; null, with the reason told, when the
// folder cannot be read.
std::unique_ptr<desk::Inbox> openbox(const std::string& folder) {
  auto box = std::make_unique<desk::Inbox>(withoutslash(folder), markfile(), readoptions());
  std::string problem;
  if (box->open(problem)) return box;
  error(16, box->folder().c_str(), problem.c_str());
  return nullptr;
}

// The lists of folders, from `box`'s on (its subfolders, a folder dropped
// on the window), and from them the faxes in the list's order, until the
// user leaves the list.
void listfolders(std::unique_ptr<desk::Inbox> box, const std::string& onnew) {
  InboxRun run{box.get(), onnew, box->folder(), {}, false};
  onview->inbox = &run;
  host::display_set_title(box->folder().c_str());
  for (int selected = 0;;) {
    int pick = inboxlist(run, selected);
    if (pick == LISTLEAVE) break;
    if (pick >= 0) {
      viewpicked(*box, pick);
      selected = onview->current;
      if (!onview->dropfolder.empty()) {
        run.go = std::exchange(onview->dropfolder, {});
        run.reroot = true;
      }
    }
    if (!run.go.empty()) {
      if (auto next = openbox(run.go)) {
        box = std::move(next);
        if (run.reroot) run.root = box->folder();
        run.box = box.get();
        selected = 0;
      }
      run.go.clear();
      run.reroot = false;
    }
    host::display_set_title(box->folder().c_str());
  }
  onview->inbox = nullptr;
}

// Steps 7 to 10: the fax file open, the graphics screen and the page loop,
// once for each file the user goes to; a folder dropped on the window then
// shows as its list.
int view(VideoModes& video, const std::string& onnew) {
  if (!openfax(0)) return EXIT_FAILED;
  if (!startscreen(video)) {
    viewed().closefax();
    return EXIT_FAILED;
  }
  viewfiles();
  if (!onview->dropfolder.empty())
    if (auto box = openbox(std::exchange(onview->dropfolder, {}))) listfolders(std::move(box), onnew);
  finview(video);
  return EXIT_SHOWN;
}

// A folder: the list of its faxes, the folder read before the screen starts.
int viewfolder(VideoModes& video, const std::string& onnew) {
  auto box = openbox(faxfile_arg(0));
  if (!box) return EXIT_FAILED;
  if (!startscreen(video)) return EXIT_FAILED;
  listfolders(std::move(box), onnew);
  finview(video);
  return EXIT_SHOWN;
}

// The viewer of the run, its store set up for the steps from 7 on and given
// back after them.
int runviewer(VideoModes& video, const std::string& onnew) {
  Viewer viewer(&video);
  onview = &viewer;
  // The store holds every piece whole: the page length in fine lines, or
  // whole pages, as many lines as it can have.
  viewer.store.maxscanline = longestpiece(options.maxpagelen);
  int status = EXIT_FAILED;
  if (initscan(viewer.store)) status = host::is_directory(faxfile_arg(0)) ? viewfolder(video, onnew) : view(video, onnew);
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

void tellcharacters() {
  if (onview->toldcharacters || lastwarn || !host::display_in_characters()) return;
  onview->toldcharacters = true;
  mess(CHARACTERSTEXT);
  keepnotice();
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

namespace {

// The program a folder's list runs for each new fax ("--on-new=PROGRAM"),
// taken out of the arguments before the rest are read.
std::string takeonnew(int& argc, char** argv) {
  constexpr const char* word = "--on-new=";
  std::string program;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], word, std::strlen(word)) == 0)
      program = argv[i] + std::strlen(word);
    else
      argv[kept++] = argv[i];
  }
  // The list ends with a null pointer where it had room for one.
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
  return program;
}

}  // namespace

int ranfold_main(int argc, char** argv) {
  int status = EXIT_FAILED;
  std::string onnew = takeonnew(argc, argv);
  VideoModes video;
  initview(video);
  adapter = NOADAPTER;
  bool banner = !quiet(argc, argv);
  if (banner) mess(BANNER);
  if (initmisc()) {
    options.maxpagelen = 0;
    PRes r = param(argc, argv, fn, CMDHELP, vfaxparam);
    if (r == MADE) {
      if (adapter != NOADAPTER) setgmode(video, adapter);
      status = runviewer(video, onnew);
    } else if (r == VERSION) {
      if (!banner) mess(BANNER);
      showversion();
      status = EXIT_SHOWN;
    } else {
      status = r == HELP ? EXIT_SHOWN : EXIT_USAGE;
    }
  }
  finmisc();
  return status;
}

}  // namespace ranfold
