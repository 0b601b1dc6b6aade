// The list of a folder's faxes: text rows over the screen (the emulated
// screen's text rows, or a panel over the page view), moved over by keys,
// with the folder's subfolders beside it, while the rest of the folder is
// read and the folder is watched.
//
// Letters are commands here (S sorts, N writes a note, M moves, U undoes),
// so a filter is typed after `/`, as in most programs that list things:
// each character narrows the list at once, BackSpace takes one back, Enter
// keeps the filter and gives the keys back to the list, and Esc clears it
// (a second Esc leaves the list). Tab goes over to the subfolders and back.
// In the page view the mouse chooses a row, and a fax dragged onto a
// subfolder beside the list moves into it as M there moves it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desk/inbox.h"
#include "desk/subfolders.h"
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
// The title, the subfolders (on the emulated screen), the column names,
// then the faxes.
constexpr int FIRSTROW = 4;
constexpr DWord REDRAWTICKS = 4;  // some 220 ms
constexpr std::size_t TYPEDMAX = 60;
const std::string UP = "..";

// F1's help: the keys of the list, shown until the next key.
constexpr const char* HELPROWS[] = {
    "Up Down PgUp PgDn Home End  choose a fax",
    "Enter       open it; past its last page the next fax, Esc back here",
    "/           filter by file name, sender or note as you type:",
    "            BackSpace edits, Enter keeps it, Esc clears it",
    "S           sort by the next column",
    "N           write a note for the fax",
    "M           move the fax into a subfolder (its name typed)",
    "Del         move the fax to the trash",
    "U           undo the last move",
    "Tab         over to the subfolders and back: Enter opens one,",
    "            M moves the fax into it",
    "BackSpace   up to the folder above (never above the one given)",
    "Mouse       a click chooses a fax or folder, the wheel moves along;",
    "            drag a fax onto a folder to move it there",
    "Esc         clear the filter, else leave",
    "F1          this help",
};

// A fax moved out of the list, kept for the undo key.
struct Undo {
  desk::Moved moved;
  std::unique_ptr<desk::Entry> entry;
  std::string into;  // the subfolder it went to, empty for the trash
};

// What a line typed into the title row is for.
enum class Typing { NONE, NOTE, FOLDER, FILTER };

struct ListState {
  InboxRun& run;
  desk::Subfolders subs;
  int sel = 0;
  int top = 0;
  bool onfolders = false;  // the keys choose among the subfolders
  int fsel = 0;            // the subfolder chosen
  std::string editing;     // the note or subfolder being typed
  Typing typing = Typing::NONE;
  bool help = false;  // F1's help is on the screen
  std::vector<long> programs;  // the --on-new programs still running
  std::vector<Undo> undo;
  std::string dragged;  // the path of the fax the button went down on
  bool dragging = false;  // the pointer moved since
  int hover = -1;         // the folder under it while it moves
};

int rowsonscreen() {
  const VideoModes* v = onview->render.screen;
  int rows = v != nullptr ? textrows(*v) : 25;
  return rows - FIRSTROW + 1 > 1 ? rows - FIRSTROW + 1 : 1;
}

bool atroot(const ListState& s) { return s.run.box->folder() == s.run.root; }

// The folders beside the list: the one above (not above the folder given),
// then the subfolders.
std::vector<std::string> foldernames(const ListState& s) {
  std::vector<std::string> out;
  if (!atroot(s)) out.push_back(UP);
  for (const desk::Subfolder& f : s.subs.all()) out.push_back(f.name);
  return out;
}

std::string folderpath(const ListState& s, const std::string& name) {
  const std::string& here = s.run.box->folder();
  if (name != UP) return here + "/" + name;
  auto slash = here.rfind('/');
  return slash == 0 ? "/" : here.substr(0, slash);
}

// Each folder as the column shows it: its name and the faxes in it.
std::vector<std::string> foldertexts(const ListState& s) {
  std::vector<std::string> out;
  if (!atroot(s)) out.emplace_back(UP);
  for (const desk::Subfolder& f : s.subs.all())
    out.push_back(f.name + " (" + (f.faxes < 0 ? std::string("...") : std::to_string(f.faxes)) + ")");
  return out;
}

// The fax being dragged: its name, and what letting go does.
std::string dragtext(const ListState& s) {
  std::string name = s.dragged.substr(s.dragged.rfind('/') + 1);
  std::vector<std::string> names = foldernames(s);
  if (s.hover < 0 || s.hover >= static_cast<int>(names.size())) return "Drag " + name + " onto a folder to move it there";
  return "Let go to move " + name + " into " + names[static_cast<std::size_t>(s.hover)];
}

std::string titletext(const ListState& s) {
  const desk::Inbox& box = *s.run.box;
  if (s.dragging) return dragtext(s);
  if (s.typing == Typing::NOTE) return "Note: " + s.editing + "_";
  if (s.typing == Typing::FILTER) return "Filter: " + s.editing + "_";
  if (s.typing == Typing::FOLDER) {
    std::string t = "Move to: " + s.editing + "_  (";
    for (const desk::Subfolder& f : s.subs.all()) t += " " + f.name;
    return t + " )";
  }
  std::string t = box.folder() + ": " + std::to_string(box.faxes().size()) + (box.faxes().size() == 1 ? " fax" : " faxes");
  if (!box.filter().empty()) t += " with \"" + box.filter() + "\"";
  if (!box.examined() || !s.subs.counted()) t += ", reading...";
  t += ", by " + std::string(desk::sortname(box.sortby()));
  if (!box.watching()) t += " (not watched)";
  return t;
}

std::string entryrow(const ListState& s, int i) {
  const auto& faxes = s.run.box->faxes();
  bool chosen = i == s.sel && !s.onfolders;
  return std::string(chosen ? ">" : " ").append(desk::rowtext(*faxes[static_cast<std::size_t>(i)], LISTWIDTH - 1));
}

// The folder chosen is marked >, the one a fax is dragged over +.
std::string folderrow(const ListState& s, const std::vector<std::string>& texts, std::size_t i) {
  bool chosen = s.onfolders && static_cast<int>(i) == s.fsel;
  bool target = s.dragging && static_cast<int>(i) == s.hover;
  return std::string(target ? "+" : chosen ? ">" : " ").append(texts[i]);
}

// The subfolders on one row, for the emulated screen's 80 columns.
std::string folderstrip(const ListState& s) {
  std::vector<std::string> texts = foldertexts(s);
  std::string t = "Folders:";
  if (texts.empty()) t += " none";
  for (std::size_t i = 0; i < texts.size(); ++i) t.append(" ").append(folderrow(s, texts, i));
  return t;
}

std::string padded(std::string s, std::size_t w) {
  s.resize(std::max(s.size(), w), ' ');
  return s;
}

// The whole list as text, for scripts and tests that read what the list
// holds (RANFOLD_LIST_DUMP names the file): the title, the column names,
// a row for each fax, then after a blank row the folders beside the list,
// one a row, and where the page view shows the list as a panel, after a
// blank row, where its text is drawn, in the view's pixels as the key
// script's mouse takes them ("Cells: X,Y WxH": the top left corner of the
// column names' first character, the size of a character). Written beside
// its name and renamed, so a reader never sees half of it.
void dumplist(const ListState& s) {
  const char* path = std::getenv("RANFOLD_LIST_DUMP");
  if (path == nullptr || *path == '\0') return;
  std::string tmp = std::string(path) + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << titletext(s) << '\n' << desk::trimmed(std::string(" ").append(desk::headertext(LISTWIDTH - 1))) << '\n';
    for (int i = 0; i < static_cast<int>(s.run.box->faxes().size()); ++i) out << desk::trimmed(entryrow(s, i)) << '\n';
    out << "\nFolders:\n";
    std::vector<std::string> texts = foldertexts(s);
    for (std::size_t i = 0; i < texts.size(); ++i) out << folderrow(s, texts, i) << '\n';
    host::PanelCells c{};
    if (!s.help && host::display_panel_cells(&c))
      out << "\nCells: " << c.x << ',' << c.y + c.above << ' ' << c.w << 'x' << c.h << '\n';
  }
  std::rename(tmp.c_str(), path);
}

// The page view has room beside the list: the folders are a column there.
std::vector<std::string> panelrows(const ListState& s, const std::vector<std::string>& list) {
  std::vector<std::string> texts = foldertexts(s);
  std::vector<std::string> column{"Folders"};
  for (std::size_t i = 0; i < texts.size(); ++i) column.push_back(folderrow(s, texts, i));
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < std::max(list.size(), column.size()); ++i)
    rows.push_back(padded(i < list.size() ? list[i] : "", LISTWIDTH) + " | " + (i < column.size() ? column[i] : ""));
  return rows;
}

void draw(ListState& s) {
  int n = static_cast<int>(s.run.box->faxes().size());
  int rows = rowsonscreen();
  if (s.sel >= n) s.sel = n > 0 ? n - 1 : 0;
  if (s.sel < s.top) s.top = s.sel;
  if (s.sel >= s.top + rows) s.top = s.sel - rows + 1;
  std::vector<std::string> list{std::string(" ").append(desk::headertext(LISTWIDTH - 1))};
  for (int i = s.top; i < n && i < s.top + rows; ++i) list.push_back(entryrow(s, i));
  std::string title = titletext(s);
  if (s.help) {
    title = "Keys of the folder list (any key goes back)";
    list.assign(std::begin(HELPROWS), std::end(HELPROWS));
  }
  if (host::display_page_view()) {
    host::display_page_status(title.c_str());
    host::display_page_panel(s.help ? list : panelrows(s, list));
  } else {
    list.insert(list.begin(), {title, s.help ? "" : folderstrip(s)});
    host::clrscr();
    for (std::size_t r = 0; r < list.size(); ++r) {
      host::gotoxy(1, static_cast<int>(r) + 1);
      host::console_write(list[r].substr(0, LISTWIDTH).c_str());
    }
    // What is written next (the page's status row) starts at the top.
    host::gotoxy(1, 1);
  }
  dumplist(s);
}

// A new fax told to the desktop: who sent it, its name and pages.
void notify(ListState& s, const desk::Entry& e) {
  std::string summary = e.sender.empty() ? "New fax" : "New fax from " + e.sender;
  std::string body = e.file.name + ", " + std::to_string(e.pages) + (e.pages == 1 ? " page" : " pages");
  s.run.notifier.notify(summary, body);
}

// The desktop's notification, and the program the user asked for, once for
// each new fax, with its path as its one argument: started directly, never
// through a shell.
void announce(ListState& s, const desk::Entry& e) {
  notify(s, e);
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
// each fax, then the faxes in each subfolder; true when some was done (the
// screen then shows it).
bool work(ListState& s) {
  desk::Inbox& box = *s.run.box;
  if (!box.examined()) {
    box.examine(EXAMINESTEP);
    return true;
  }
  if (box.measure(4) > 0) return true;
  return s.subs.count(EXAMINESTEP) > 0;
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

// A name typed or chosen for a move: one of the folders beside the list.
bool isfoldername(const ListState& s, const std::string& name) {
  std::vector<std::string> names = foldernames(s);
  return std::find(names.begin(), names.end(), name) != names.end();
}

void moveout(ListState& s, bool trash, const std::string& into) {
  const auto& faxes = s.run.box->faxes();
  if (faxes.empty()) return;
  const desk::Entry& e = *faxes[static_cast<std::size_t>(s.sel)];
  desk::Moved m;
  std::string problem;
  bool ok = trash ? desk::totrash(e.path, desk::trashfolder(), m, problem)
                  : isfoldername(s, into) && desk::tofolder(e.path, folderpath(s, into), m, problem);
  if (!ok) {
    if (problem.empty()) problem = "no subfolder " + into;
    warning("%s", problem.c_str());
    return;
  }
  if (!trash) s.subs.recount(into);
  s.undo.push_back(Undo{m, s.run.box->take(e), trash ? "" : into});
}

void undo(ListState& s) {
  if (s.undo.empty()) return beep();
  std::string problem;
  if (!desk::moveback(s.undo.back().moved, problem)) {
    warning("%s", problem.c_str());
    return;
  }
  if (!s.undo.back().into.empty()) s.subs.recount(s.undo.back().into);
  s.run.box->giveback(std::move(s.undo.back().entry));
  s.undo.pop_back();
}

bool printable(Word key) {
  auto c = static_cast<Byte>(key & 0xFF);
  return c >= 0x20 && c < 0x7F;
}

// A key while a line is typed; false when the key ends the filter's line
// and is for the list as well.
bool typeline(ListState& s, Word key) {
  const auto& faxes = s.run.box->faxes();
  bool filter = s.typing == Typing::FILTER;
  if (key == host::ESCKEY) {
    s.typing = Typing::NONE;
    if (filter) s.run.box->setfilter("");
  } else if (key == host::KEY_ENTER || key == host::KEY_PADENTER) {
    Typing was = s.typing;
    s.typing = Typing::NONE;
    if (was == Typing::NOTE && !faxes.empty()) s.run.box->setnote(*faxes[static_cast<std::size_t>(s.sel)], s.editing);
    if (was == Typing::FOLDER) moveout(s, false, s.editing);
  } else if (key == host::KEY_BACKSPACE) {
    if (!s.editing.empty()) s.editing.pop_back();
  } else if (printable(key)) {
    if (s.editing.size() < TYPEDMAX) s.editing += static_cast<char>(key & 0xFF);
  } else if (filter) {
    s.typing = Typing::NONE;
    return false;
  }
  if (filter && s.typing == Typing::FILTER) s.run.box->setfilter(s.editing);
  return true;
}

void nextsort(desk::Inbox& box) {
  int next = (static_cast<int>(box.sortby()) + 1) % static_cast<int>(desk::SortBy::COUNT);
  box.sort(static_cast<desk::SortBy>(next));
}

// The keys that move over a list of `n` rows: true when `key` is one.
bool movekey(Word key, int& at, int n) {
  if (key == host::KEY_DOWN) {
    if (at + 1 < n) ++at;
  } else if (key == host::KEY_UP) {
    if (at > 0) --at;
  } else if (key == host::KEY_PGDN) {
    at = std::max(0, std::min(n - 1, at + rowsonscreen()));
  } else if (key == host::KEY_PGUP) {
    at = std::max(0, at - rowsonscreen());
  } else if (key == host::KEY_HOME) {
    at = 0;
  } else if (key == host::KEY_END) {
    at = n > 0 ? n - 1 : 0;
  } else {
    return false;
  }
  return true;
}

// The list goes to another folder: the caller reads it.
int openfolder(ListState& s, std::string path, bool reroot) {
  s.run.go = std::move(path);
  s.run.reroot = reroot;
  return LISTFOLDER;
}

// A folder dropped on the window opens as the list. Files join the file
// list of a fax's page view, which the list has not: a beep says they were
// not taken.
bool dropped(ListState& s) {
  host::display_pump(true);
  std::string path, folder;
  while (host::display_take_drop(&path))
    if (host::is_directory(path.c_str())) folder = path;
  if (folder.empty()) {
    beep();
    return false;
  }
  openfolder(s, folder, true);
  return true;
}

constexpr int STAY = -3;

// A key with the subfolders chosen: Enter opens one as the list, M moves
// the fax chosen in the list into it.
int folderkey(ListState& s, Word key) {
  std::vector<std::string> names = foldernames(s);
  if (movekey(key, s.fsel, static_cast<int>(names.size()))) return STAY;
  if (names.empty()) return STAY;
  const std::string& name = names[static_cast<std::size_t>(std::min<int>(s.fsel, static_cast<int>(names.size()) - 1))];
  if (key == host::KEY_ENTER || key == host::KEY_PADENTER) return openfolder(s, folderpath(s, name), false);
  if ((key & 0xFF) == 'm' || (key & 0xFF) == 'M') moveout(s, false, name);
  return STAY;
}

// A key of the list: what inboxlist gives back, or STAY.
int listcommand(ListState& s, Word key) {
  desk::Inbox& box = *s.run.box;
  int n = static_cast<int>(box.faxes().size());
  Byte c = static_cast<Byte>(key & 0xDF);  // letters in either case
  if (key == host::KEY_F1) {
    s.help = true;
  } else if (key == host::ESCKEY) {
    if (box.filter().empty()) return LISTLEAVE;
    box.setfilter("");
  } else if (key == host::DROPKEY) {
    if (dropped(s)) return LISTFOLDER;
  } else if (key == host::KEY_TAB || key == host::KEY_SHIFT_TAB) {
    s.onfolders = !s.onfolders && !foldernames(s).empty();
  } else if (key == host::KEY_BACKSPACE && !atroot(s)) {
    return openfolder(s, folderpath(s, UP), false);
  } else if ((key & 0xFF) == '/') {
    s.typing = Typing::FILTER;
    s.editing = box.filter();
  } else if (key == host::KEY_DEL && n > 0) {
    moveout(s, true, "");
  } else if (c == 'S' && printable(key)) {
    nextsort(box);
  } else if (c == 'U' && printable(key)) {
    undo(s);
  } else if (s.onfolders) {
    return folderkey(s, key);
  } else if ((key == host::KEY_ENTER || key == host::KEY_PADENTER) && n > 0) {
    return s.sel;
  } else if (movekey(key, s.sel, n)) {
  } else if (c == 'N' && printable(key) && n > 0) {
    s.typing = Typing::NOTE;
    s.editing = box.faxes()[static_cast<std::size_t>(s.sel)]->mark.note;
  } else if (c == 'M' && printable(key) && n > 0) {
    s.typing = Typing::FOLDER;
    s.editing.clear();
  }
  return STAY;
}

// What the page view's panel shows at a point of the page area: a fax of
// the list, a folder beside it, or neither.
struct Spot {
  enum What { NONE, FAX, FOLDER } what = NONE;
  int index = -1;
};

Spot spotat(const ListState& s, int x, int y) {
  host::PanelCells c{};
  if (s.help || !host::display_panel_cells(&c) || x < c.x || y < c.y + c.h) return {};
  int row = (y - c.y) / c.h - 1, col = (x - c.x) / c.w;  // under the column names
  constexpr int BESIDE = static_cast<int>(LISTWIDTH) + 3;  // the folders' column, after " | "
  if (col < static_cast<int>(LISTWIDTH)) {
    int i = s.top + row;
    if (row < rowsonscreen() && i < static_cast<int>(s.run.box->faxes().size())) return {Spot::FAX, i};
    return {};
  }
  std::vector<std::string> texts = foldertexts(s);
  if (col < BESIDE || row >= static_cast<int>(texts.size())) return {};
  if (col > BESIDE + static_cast<int>(texts[static_cast<std::size_t>(row)].size())) return {};
  return {Spot::FOLDER, row};
}

// A fax let go on a folder moves into it as M on that folder moves it.
void letgo(ListState& s, const Spot& at) {
  const auto& faxes = s.run.box->faxes();
  std::vector<std::string> names = foldernames(s);
  if (at.what == Spot::FOLDER && s.dragging && at.index < static_cast<int>(names.size())) {
    auto it = std::find_if(faxes.begin(), faxes.end(), [&](const desk::Entry* e) { return e->path == s.dragged; });
    if (it != faxes.end()) {
      s.sel = static_cast<int>(it - faxes.begin());
      moveout(s, false, names[static_cast<std::size_t>(at.index)]);
    }
  }
  s.dragged.clear();
  s.dragging = false;
  s.hover = -1;
}

// The row a click or a press is on is chosen; a press on a fax may start
// dragging it.
void press(ListState& s, const Spot& at, bool down) {
  if (at.what == Spot::FAX) {
    s.sel = at.index;
    s.onfolders = false;
  } else if (at.what == Spot::FOLDER) {
    s.fsel = at.index;
    s.onfolders = true;
  }
  if (!down) return;
  s.dragged = at.what == Spot::FAX ? s.run.box->faxes()[static_cast<std::size_t>(at.index)]->path : "";
  s.dragging = false;
  s.hover = -1;
}

void wheel(ListState& s, int notches) {
  if (s.onfolders)
    s.fsel = std::clamp(s.fsel + notches, 0, std::max(0, static_cast<int>(foldernames(s).size()) - 1));
  else
    s.sel = std::clamp(s.sel + notches, 0, std::max(0, static_cast<int>(s.run.box->faxes().size()) - 1));
}

// What the mouse did. While a line is typed it does nothing; a click or
// a press takes the help away.
void mouse(ListState& s) {
  host::MouseAct a;
  while (host::display_take_mouse(&a)) {
    bool down = a.kind == host::MouseAct::PRESS || a.kind == host::MouseAct::CLICK;
    if (s.help && down) s.help = false;
    if (s.typing != Typing::NONE) continue;
    Spot at = a.kind == host::MouseAct::SCROLL ? Spot{} : spotat(s, a.x, a.y);
    if (down) {
      press(s, at, a.kind == host::MouseAct::PRESS);
    } else if (a.kind == host::MouseAct::DRAG && !s.dragged.empty()) {
      s.dragging = true;
      s.hover = at.what == Spot::FOLDER ? at.index : -1;
    } else if (a.kind == host::MouseAct::RELEASE) {
      letgo(s, at);
    } else if (a.kind == host::MouseAct::SCROLL) {
      wheel(s, a.dy);
    }
  }
}

}  // namespace

int inboxlist(InboxRun& run, int selected) {
  ListState s{run, desk::Subfolders(run.box->folder(), run.box->readoptions()), selected, 0, false, 0, {}, Typing::NONE, false, {}, {}, {}, false, -1};
  // The first screen comes before the rest of the folder is read.
  while (!run.box->examined() && static_cast<int>(run.box->faxes().size()) < rowsonscreen())
    run.box->examine(EXAMINESTEP);
  draw(s);
  for (;;) {
    Word key = listkey(s);
    if (key == host::MOUSEKEY) {
      mouse(s);
    } else if (s.help) {
      s.help = false;
    } else if (s.typing == Typing::NONE || !typeline(s, key)) {
      int go = listcommand(s, key);
      if (go != STAY) {
        // The page that comes next is drawn on a clear screen.
        if (!host::display_page_view()) host::clrscr();
        return go;
      }
    }
    draw(s);
  }
}

}  // namespace ranfold
