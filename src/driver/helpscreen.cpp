// The help screen over the page, with the companion record's line on top.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/console.h"
#include "host/display.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {

namespace {

constexpr Word FIRSTROW = 78;     // the help screen's first text
constexpr Byte ENDMARK = 2;       // first byte of the text after the last row
constexpr Word HELPWAIT = 15;     // seconds the help stays without a key
constexpr Word COMPANIONLINE = 77;
constexpr Word PAGEHELPROW = 200;  // the page view's help screen's first text

// The record is written by another program: its texts may fill their field
// without a NUL, and whatever bytes they hold must not steer the screen, so
// control bytes are shown as '?'.
void fieldtext(const char* field, std::size_t width, char* out) {
  std::size_t n = 0;
  for (; n < width && field[n] != '\0'; ++n) {
    auto c = static_cast<Byte>(field[n]);
    out[n] = (c < 0x20 || c == 0x7F) ? '?' : field[n];
  }
  out[n] = '\0';
}

Word le16(const Byte* p) { return static_cast<Word>(p[0] | (p[1] << 8)); }

// The companion record's line, empty when there is no record.
std::string companiontext(const char* fn) {
  char name[host::MAXPATH];
  std::strncpy(name, fn, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  setext(name, ".FAX", TRUE);
  File f = host::open_read(name, host::SH_DENYWR);
  if (f < 0) return "";
  FAX_HDR rec;
  long got = host::read(f, &rec, sizeof rec);
  host::close(f);
  if (got != static_cast<long>(sizeof rec)) return "";
  char from[sizeof rec.from_user + 1];
  char phone[sizeof rec.phone + 1];
  fieldtext(rec.from_user, sizeof rec.from_user, from);
  fieldtext(rec.phone, sizeof rec.phone, phone);
  return messtext(COMPANIONLINE, static_cast<int>(static_cast<std::int16_t>(le16(rec.msg_num))), from,
                  static_cast<unsigned>(le16(rec.zone)), static_cast<unsigned>(le16(rec.net)),
                  static_cast<unsigned>(le16(rec.node)), static_cast<unsigned>(le16(rec.point)), phone);
}

void showcompanion(const char* fn) {
  std::string line = companiontext(fn);
  if (line.empty()) return;
  host::gotoxy(1, 1);
  mess("%s", line.c_str());
}

// A help row is a format without arguments: "%%" is a percent sign, and any
// other conversion has nothing to convert, so it is shown as written.
std::string rowtext(const char* t) {
  std::string s;
  for (const char* p = t; *p != '\0'; ++p) {
    s += *p;
    if (p[0] == '%' && p[1] == '%') ++p;
  }
  return s;
}

// Text rows of the screen the page is drawn on. A help row past the last
// would be written where the previous one ended.
int textrows() {
  const VideoModes* v = onview != nullptr ? onview->render.screen : nullptr;
  if (v != nullptr) return textrows(*v);
  return textrows(VideoModes{});
}

}  // namespace

namespace {

// The help rows of the language file, up to its end mark. A screen with
// fewer rows than the help (the Hercules card has 24 text rows, one fewer
// than the others) gives up rows of blanks first, the first ones first, and
// then the status row, so that every row with a text is shown.
std::vector<const char*> helprows(int room) {
  std::vector<const char*> rows;
  for (Word n = FIRSTROW; n != 0xFFFF; ++n) {
    const char* t = getLng(n);
    if (t == nullptr || static_cast<Byte>(t[0]) == ENDMARK) break;
    rows.push_back(t);
  }
  auto blank = [](const char* t) { return t[std::strspn(t, " ")] == '\0'; };
  while (static_cast<int>(rows.size()) > room) {
    auto it = std::find_if(rows.begin(), rows.end(), blank);
    if (it == rows.end()) break;
    rows.erase(it);
  }
  if (static_cast<int>(rows.size()) > room) rows.resize(static_cast<std::size_t>(room > 0 ? room : 0));
  return rows;
}

// The page view's help: its own rows as a panel over the page, the
// companion record's line first when the user asked for it.
void pagehelp(const char* fn) {
  std::vector<std::string> rows;
  std::string companion = options.showinfo ? companiontext(fn) : "";
  if (!companion.empty()) {
    rows.push_back(companion);
    rows.emplace_back();
  }
  for (Word n = PAGEHELPROW; n != 0xFFFF; ++n) {
    const char* t = getLng(n);
    if (t == nullptr || static_cast<Byte>(t[0]) == ENDMARK) break;
    rows.push_back(rowtext(t));
  }
  host::display_page_panel(rows);
  kbdread(HELPWAIT);
  host::display_page_panel({});
}

}  // namespace

void scrhelp(const char* fn) {
  if (host::display_page_view()) return pagehelp(fn);
  if (options.showinfo) showcompanion(fn);
  // Rows from the second on; the status row too where the help needs it and
  // no companion line is shown there.
  int room = textrows() - 1;
  int row = 2;
  if (!options.showinfo && static_cast<int>(helprows(room + 1).size()) > room) {
    row = 1;
    ++room;
  }
  for (const char* t : helprows(room)) {
    int indent = 0;
    while (t[indent] == ' ') ++indent;
    host::gotoxy(indent + 1, row++);
    // A row of blanks only leaves what is under it on the screen.
    if (t[indent] != '\0') host::console_write(rowtext(t + indent).c_str());
  }
  host::gotoxy(1, 1);
  kbdread(HELPWAIT);
}

}  // namespace ranfold
