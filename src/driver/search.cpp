// The search's commands and its watch over the pages being read. A search
// looks from the page on view onwards (or backwards), round past the last
// page, and waits, keys going on, where it comes to a page not yet read.
#include "driver/search.h"

#include <algorithm>

#include "decode/fax.h"
#include "driver/keytable.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/keys.h"
#include "host/module.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {
namespace {

constexpr int FINDTEXT = 251, HITTEXT = 252, NOHITTEXT = 253, PROBLEMTEXT = 254;
constexpr int WATCH_MS = 50;  // how long a watch waits for a page before it looks for keys again
constexpr char LANGUAGES[] = "eng";
constexpr Word WAITLONG = 0xFFFF;
constexpr std::size_t PANELWIDTH = 60;

Search& search() { return onview->search; }

enum class Found { HIT, WAITING, NONE };

// The page after (dir > 0) or before p, round the ends of `pages`.
Word beside(Word p, int dir, Word pages) {
  if (dir > 0) return p >= pages ? 1 : static_cast<Word>(p + 1);
  return p <= 1 ? pages : static_cast<Word>(p - 1);
}

// From the page and hit the search looks on from, the next hit its way:
// every page once, and the page it started on again for the hits before
// (or after) the one it started from.
Found look(Search& s) {
  PageTexts::Progress pr = s.texts.progress();
  if (!pr.problem.empty()) return Found::NONE;
  Word pages = pr.finished ? pr.pages : std::max(viewed().maxpages, pr.read);
  Word p = s.from;
  int hit = s.fromhit;
  for (Word n = 0; n <= pages && p != 0; ++n) {
    if (p > pr.read) return pr.finished ? Found::NONE : Found::WAITING;
    int count = static_cast<int>(s.texts.hits(p, s.words).size());
    if (s.looking < 0) hit = std::min(hit, count - 1);
    if (hit >= 0 && hit < count) {
      s.page = p;
      s.hit = hit;
      return Found::HIT;
    }
    p = beside(p, s.looking, pages);
    hit = s.looking > 0 ? 0 : 0x7FFF;
  }
  return Found::NONE;
}

void tellhit() {
  Search& s = search();
  int count = static_cast<int>(s.texts.hits(s.page, s.words).size());
  mess(HITTEXT, s.asked.c_str(), static_cast<unsigned>(s.hit + 1), static_cast<unsigned>(count),
       viewed().pagename(s.page));
  keepnotice();
}

void tellwait(const PageTexts::Progress& pr) {
  Word pages = std::max(viewed().maxpages, pr.read);
  mess(FINDTEXT, search().asked.c_str(), static_cast<unsigned>(pr.read), static_cast<unsigned>(pages));
  keepnotice();
}

// The hit on view goes into the view when its page is on view; else the
// key loop shows its page first (searchkey).
void gotohit() {
  Search& s = search();
  if (s.page != viewed().page) {
    s.show = true;
    return;
  }
  std::vector<HitBox> hits = s.texts.hits(s.page, s.words);
  pvshowbox(onview->pv, pageshape(), storebox(hits[static_cast<std::size_t>(s.hit)]));
  tellhit();
}

// What is missing on the status row, and on a panel over the page, until
// a key closes it, the whole of it with what to install.
void tellproblem(const std::string& problem) {
  warning(PROBLEMTEXT, problem.substr(0, problem.find(" (")).c_str());
  if (!host::display_page_view()) return;
  host::display_page_panel(searchproblem(problem));
  kbdpress(WAITLONG);
  host::display_page_panel({});
}

// Whether the search came to its end: a hit, or none on any page.
bool settled() {
  Search& s = search();
  Found f = look(s);
  if (f == Found::WAITING) return false;
  s.looking = 0;
  host::set_awaited(false);
  host::display_page_changed();
  if (f == Found::HIT) {
    gotohit();
    return true;
  }
  PageTexts::Progress pr = s.texts.progress();
  if (!pr.problem.empty())
    tellproblem(pr.problem);
  else
    warning(NOHITTEXT, s.asked.c_str());
  return true;
}

// The text of the file on view, read from its first page, once a file.
void readtexts() {
  Search& s = search();
  if (s.file == onview->current && s.texts.started()) return;
  s.file = onview->current;
  s.page = 0;
  // The reading goes on behind the keys: an engine of one thread leaves the
  // other cores to the viewer and the rest of the machine.
  host::module_setting("OMP_THREAD_LIMIT", "1");
  // The reading options the file on view was opened with, its width among them.
  s.texts.start(fn, viewed().opts, LANGUAGES);
}

// Looks for the words from the page on view and the hit `from` of it on,
// `dir` the way.
void lookfrom(int fromhit, int dir) {
  Search& s = search();
  readtexts();
  s.from = viewed().page;
  s.fromhit = fromhit;
  s.looking = dir;
  if (settled()) {
    // A hit on another page: the key loop shows it at its next read.
    if (s.show) host::set_awaited(true);
    return;
  }
  host::set_awaited(true);
  tellwait(s.texts.progress());
}

void ask() {
  std::string asked;
  if (!askwords(asked)) return;
  Search& s = search();
  s.asked = asked;
  s.words = searchwords(asked);
  s.page = 0;
  lookfrom(0, 1);
}

void step(int dir) {
  Search& s = search();
  if (s.words.empty()) return ask();
  bool here = s.page == viewed().page;
  lookfrom(here ? s.hit + dir : dir > 0 ? 0 : 0x7FFF, dir);
}

}  // namespace

std::vector<std::string> searchproblem(const std::string& problem) {
  std::vector<std::string> rows = {"The search cannot read the text of the pages:", ""};
  std::string row;
  for (const std::string& word : searchwords(problem)) {
    if (!row.empty() && row.size() + 1 + word.size() > PANELWIDTH) {
      rows.push_back(row);
      row.clear();
    }
    row += (row.empty() ? "" : " ") + word;
  }
  if (!row.empty()) rows.push_back(row);
  rows.push_back("");
  rows.push_back("any key closes this");
  return rows;
}

PvBox storebox(const HitBox& b) {
  const Store& s = onview->store;
  long first = onview->piecefirst;
  PvBox r{b.left, b.top - first, b.right, b.bottom - first};
  if (s.flips & FLIPPEDACROSS) r = {s.scanwidth - r.right, r.top, s.scanwidth - r.left, r.bottom};
  if (s.flips & FLIPPEDDOWN) r = {r.left, s.lines - r.bottom, r.right, s.lines - r.top};
  return r;
}

void searchcommand(Command c) {
  if (c == Command::SEARCH) return ask();
  step(c == Command::NEXTHIT ? 1 : -1);
}

namespace {

// A hit on another page is shown: its page goes on view.
bool goneto(Search& s) {
  if (!s.show || s.page == viewed().page) return false;
  if (s.page > viewed().maxpages) {
    // The page left the table as the viewer decoded it.
    s.show = false;
    host::set_awaited(false);
    return false;
  }
  viewed().page = s.page;
  return true;
}

}  // namespace

KeyPress searchkey(Word wait, SearchEnd& end) {
  Search& s = search();
  end = SearchEnd::NONE;
  if (s.file != onview->current) {
    // Another file is on view: what was searched was the last one's.
    s.looking = 0;
    s.show = false;
    host::set_awaited(false);
  }
  if (goneto(s)) {
    end = SearchEnd::MOVED;
    return {0, 0};
  }
  if (s.looking == 0) return kbdpress(wait);
  for (;;) {
    if (host::kbhit()) return kbdpress(0);
    host::key_idle();
    PageTexts::Progress before = s.texts.progress();
    s.texts.waitfor(before.read, WATCH_MS);
    if (settled()) {
      end = goneto(s) ? SearchEnd::MOVED : SearchEnd::HERE;
      return {0, 0};
    }
    PageTexts::Progress now = s.texts.progress();
    if (now.read != before.read) tellwait(now);
  }
}

void searchshown() {
  Search& s = search();
  if (!s.show || s.page != viewed().page) return;
  s.show = false;
  host::set_awaited(false);
  std::vector<HitBox> hits = s.texts.hits(s.page, s.words);
  if (s.hit >= static_cast<int>(hits.size())) return;
  pvshowbox(onview->pv, pageshape(), storebox(hits[static_cast<std::size_t>(s.hit)]));
  tellhit();
}

}  // namespace ranfold
