// The list of a folder's faxes: text rows over the screen (the emulated
// screen's text rows, or a panel over the page view), moved over by keys,
// while the rest of the folder is read and the folder is watched.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desk/inbox.h"
#include "desk/trash.h"
#include "driver/viewer.h"
#include "host/console.h"
#include "host/display.h"
#include "host/file.h"
#include "host/folder.h"
#include "host/keys.h"
#include "host/keywords.h"
#include "host/program.h"
#include "system/faxmisc.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

// Headers read between two looks at the keyboard: a few milliseconds.
constexpr int EXAMINESTEP = 32;
constexpr std::size_t LISTWIDTH = 80;
constexpr int FIRSTROW = 3;
constexpr DWord REDRAWTICKS = 4;  // some 220 ms  // the title, the column names, then the faxes

// A fax moved out of the list, kept for the undo key.
struct Undo {
  desk::Moved moved;
  std::unique_ptr<desk::Entry> entry;
};

// What a line typed into the title row is for.
enum class Typing { NONE, NOTE, FOLDER };

struct ListState {
  InboxRun& run;
  int sel = 0;
  int top = 0;
  std::string editing;  // the note or subfolder being typed
  Typing typing = Typing::NONE;
  std::vector<long> programs;  // the --on-new programs still running
  std::vector<Undo> undo;
};

int rowsonscreen() {
  const VideoModes* v = onview->render.screen;
  int rows = v != nullptr ? textrows(*v) : 25;
  return rows - FIRSTROW + 1 > 1 ? rows - FIRSTROW + 1 : 1;
}

std::string titletext(const ListState& s) {
  const desk::Inbox& box = *s.run.box;
  if (s.typing == Typing::NOTE) return "Note: " + s.editing + "_";
  if (s.typing == Typing::FOLDER) {
    std::string t = "Move to: " + s.editing + "_  (";
    for (const std::string& f : host::list_subfolders(box.folder())) t += " " + f;
    return t + " )";
  }
  std::string t = box.folder() + ": " + std::to_string(box.faxes().size()) + " faxes";
  if (!box.examined()) t += ", reading...";
  t += ", by " + std::string(desk::sortname(box.sortby()));
  if (!box.watching()) t += " (not watched)";
  return t;
}

std::string entryrow(const ListState& s, int i) {
  const auto& faxes = s.run.box->faxes();
  return std::string(i == s.sel ? ">" : " ").append(desk::rowtext(*faxes[static_cast<std::size_t>(i)], LISTWIDTH - 1));
}

// The whole list as text, for scripts and tests that read what the list
// holds (RANFOLD_LIST_DUMP names the file): written beside its name and
// renamed, so a reader never sees half of it.
void dumplist(const ListState& s) {
  const char* path = std::getenv("RANFOLD_LIST_DUMP");
  if (path == nullptr || *path == '\0') return;
  std::string tmp = std::string(path) + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << titletext(s) << '\n' << desk::trimmed(std::string(" ").append(desk::headertext(LISTWIDTH - 1))) << '\n';
    for (int i = 0; i < static_cast<int>(s.run.box->faxes().size()); ++i) out << desk::trimmed(entryrow(s, i)) << '\n';
  }
  std::rename(tmp.c_str(), path);
}

void draw(ListState& s) {
  int n = static_cast<int>(s.run.box->faxes().size());
  int rows = rowsonscreen();
  if (s.sel >= n) s.sel = n > 0 ? n - 1 : 0;
  if (s.sel < s.top) s.top = s.sel;
  if (s.sel >= s.top + rows) s.top = s.sel - rows + 1;
  std::vector<std::string> lines{titletext(s), std::string(" ").append(desk::headertext(LISTWIDTH - 1))};
  for (int i = s.top; i < n && i < s.top + rows; ++i) lines.push_back(entryrow(s, i));
  if (host::display_page_view()) {
    host::display_page_status(lines[0].c_str());
    host::display_page_panel(std::vector<std::string>(lines.begin() + 1, lines.end()));
  } else {
    host::clrscr();
    for (std::size_t r = 0; r < lines.size(); ++r) {
      host::gotoxy(1, static_cast<int>(r) + 1);
      host::console_write(lines[r].substr(0, LISTWIDTH).c_str());
    }
  }
  dumplist(s);
}

// The program the user asked for, once for each new fax, with its path as
// its one argument: started directly, never through a shell.
void announce(ListState& s, const desk::Entry& e) {
  if (s.run.onnew.empty()) return;
  std::string problem;
  long pid = host::start_program({s.run.onnew, e.path}, problem);
  if (pid < 0)
    warning("%s", problem.c_str());
  else
    s.programs.push_back(pid);
}

void reap(ListState& s) {
  std::erase_if(s.programs, [](long pid) { return host::program_ended(pid); });
}

// Work for the time between keys: the headers first, then the quality of
// each fax; true when some was done (the screen then shows it).
bool work(ListState& s) {
  desk::Inbox& box = *s.run.box;
  if (!box.examined()) {
    box.examine(EXAMINESTEP);
    return true;
  }
  return box.measure(4) > 0;
}

// A key, with the folder read and watched meanwhile. Keys of a script
// come only once the whole list is read, so that what it sees is settled.
Word listkey(ListState& s) {
  DWord drawn = host::clock();
  bool stale = false;
  for (;;) {
    reap(s);
    bool changed = false;
    for (const desk::Entry* e : s.run.box->arrivals()) {
      changed = true;
      announce(s, *e);
    }
    if (host::kbhit()) return kbdpress(0).word;
    bool busy = work(s);
    stale = stale || busy;
    // While the folder is read, the screen follows a few times a second.
    if (changed || (stale && (!busy || host::clock() - drawn >= REDRAWTICKS))) {
      draw(s);
      drawn = host::clock();
      stale = false;
    }
    if (busy) continue;
    host::key_idle();
    if (host::kbhit()) return kbdpress(0).word;
    host::key_wait(250, 50);
  }
}

void moveout(ListState& s, bool trash, const std::string& into) {
  const auto& faxes = s.run.box->faxes();
  if (faxes.empty()) return;
  const desk::Entry& e = *faxes[static_cast<std::size_t>(s.sel)];
  desk::Moved m;
  std::string problem;
  bool ok = trash ? desk::totrash(e.path, desk::trashfolder(), m, problem)
                  : !into.empty() && into.find('/') == std::string::npos && into != ".." &&
                        host::is_directory((s.run.box->folder() + "/" + into).c_str()) &&
                        desk::tofolder(e.path, s.run.box->folder() + "/" + into, m, problem);
  if (!ok) {
    if (problem.empty()) problem = "no subfolder " + into;
    warning("%s", problem.c_str());
    return;
  }
  s.undo.push_back(Undo{m, s.run.box->take(e)});
}

void undo(ListState& s) {
  if (s.undo.empty()) return beep();
  std::string problem;
  if (!desk::moveback(s.undo.back().moved, problem)) {
    warning("%s", problem.c_str());
    return;
  }
  s.run.box->giveback(std::move(s.undo.back().entry));
  s.undo.pop_back();
}

void typeline(ListState& s, Word key) {
  const auto& faxes = s.run.box->faxes();
  auto c = static_cast<Byte>(key & 0xFF);
  if (key == host::ESCKEY) {
    s.typing = Typing::NONE;
  } else if (key == host::KEY_ENTER) {
    Typing was = s.typing;
    s.typing = Typing::NONE;
    if (was == Typing::NOTE && !faxes.empty()) s.run.box->setnote(*faxes[static_cast<std::size_t>(s.sel)], s.editing);
    if (was == Typing::FOLDER) moveout(s, false, s.editing);
  } else if (key == host::KEY_BACKSPACE) {
    if (!s.editing.empty()) s.editing.pop_back();
  } else if (c >= 0x20 && c < 0x7F && s.editing.size() < 60) {
    s.editing += static_cast<char>(c);
  }
}

void nextsort(desk::Inbox& box) {
  int next = (static_cast<int>(box.sortby()) + 1) % static_cast<int>(desk::SortBy::COUNT);
  box.sort(static_cast<desk::SortBy>(next));
}

}  // namespace

int inboxlist(InboxRun& run, int selected) {
  ListState s{run, selected, 0, {}, Typing::NONE, {}, {}};
  // The first screen comes before the rest of the folder is read.
  while (!run.box->examined() && static_cast<int>(run.box->faxes().size()) < rowsonscreen())
    run.box->examine(EXAMINESTEP);
  draw(s);
  for (;;) {
    Word key = listkey(s);
    int n = static_cast<int>(run.box->faxes().size());
    if (s.typing != Typing::NONE) {
      typeline(s, key);
    } else if (key == host::ESCKEY) {
      return -1;
    } else if ((key == host::KEY_ENTER || key == host::KEY_PADENTER) && n > 0) {
      return s.sel;
    } else if (key == host::KEY_DOWN) {
      if (s.sel + 1 < n) ++s.sel;
    } else if (key == host::KEY_UP) {
      if (s.sel > 0) --s.sel;
    } else if (key == host::KEY_PGDN) {
      s.sel = std::min(n - 1, s.sel + rowsonscreen());
    } else if (key == host::KEY_PGUP) {
      s.sel = std::max(0, s.sel - rowsonscreen());
    } else if (key == host::KEY_HOME) {
      s.sel = 0;
    } else if (key == host::KEY_END) {
      s.sel = n > 0 ? n - 1 : 0;
    } else if ((key & 0xFF) == 's' || (key & 0xFF) == 'S') {
      nextsort(*run.box);
    } else if (((key & 0xFF) == 'n' || (key & 0xFF) == 'N') && n > 0) {
      s.typing = Typing::NOTE;
      s.editing = run.box->faxes()[static_cast<std::size_t>(s.sel)]->mark.note;
    } else if (((key & 0xFF) == 'm' || (key & 0xFF) == 'M') && n > 0) {
      s.typing = Typing::FOLDER;
      s.editing.clear();
    } else if (key == host::KEY_DEL && n > 0) {
      moveout(s, true, "");
    } else if ((key & 0xFF) == 'u' || (key & 0xFF) == 'U') {
      undo(s);
    }
    draw(s);
  }
}

}  // namespace ranfold
