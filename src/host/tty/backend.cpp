// The emulated screen in the terminal the viewer was started from. The
// status row, and any text the console output drew that is still on view,
// is shown as text in the terminal's own font; the fax rows as a picture:
// sixel or kitty graphics where the terminal has them, else braille or half
// block characters (whichever keeps more of the page at the terminal's size
// and its font has), scaled to the terminal and kept in proportion. Only the
// text rows whose content changed are sent again; pictures go in strips of
// whole text rows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/cp437.h"
#include "host/keys.h"
#include "host/romfont.h"
#include "host/screen.h"
#include "host/tty/cellmode.h"
#include "host/tty/keyseq.h"
#include "host/tty/picture.h"
#include "host/tty/probe.h"
#include "host/tty/terminal.h"

namespace ranfold::host {
namespace {

using Clock = std::chrono::steady_clock;
// A terminal sends the bytes of one key's sequence together, and a slow
// line seldom parts them for long; an Esc alone for this long was the Esc
// key.
constexpr auto ESCWAIT = std::chrono::milliseconds(100);
constexpr int PROBEWAIT_MS = 500;
// Text cells of a terminal whose pixels it keeps to itself, for pictures.
constexpr int GUESSCELLW = 10;
constexpr int GUESSCELLH = 20;
// The largest sixel picture sent to a terminal that does not say what it
// takes: what terminals that draw sixels take at the least.
constexpr int SAFESIXEL = 1000;
// Kitty images past this size are refused by some terminals.
constexpr int KITTYMAX = 4096;
constexpr int PAGEIMAGE = 1000;  // kitty image id of the page view

enum class Draw { SIXEL, KITTY, BRAILLE, BLOCKS };

// The three looks of a character cell.
enum Look : Byte { PLAIN, PAPER, TEXT };
constexpr const char* LOOKS[] = {"\x1b[0m", "\x1b[0;30;107m", "\x1b[0;97;40m"};

struct Cell {
  std::uint32_t ch = U' ';
  Look look = PLAIN;
};

std::string move_to(int row, int col) { return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"; }

// A forced way of drawing (RANFOLD_TTY), else the terminal's best.
bool forced(Draw* d) {
  const char* v = std::getenv("RANFOLD_TTY");
  if (v == nullptr || *v == '\0') return false;
  static constexpr struct {
    const char* name;
    Draw draw;
  } names[] = {{"sixel", Draw::SIXEL}, {"kitty", Draw::KITTY}, {"braille", Draw::BRAILLE}, {"blocks", Draw::BLOCKS}};
  for (const auto& n : names) {
    if (std::strcmp(v, n.name) == 0) {
      *d = n.draw;
      return true;
    }
  }
  std::fprintf(stderr, "RANFOLD_TTY=%s is not known (sixel, kitty, braille, blocks)\n", v);
  return false;
}

class Tty final : public Backend {
 public:
  // The choice is read before the alternate screen hides any complaint.
  Tty() { fixed = forced(&want); }
  ~Tty() override { close(); }

  void open(int w, int h) override {
    const ModeInfo* m = graphics_mode();
    width = w;
    height = h;
    glyph = m != nullptr ? m->glyph : 16;
    frame.assign(static_cast<std::size_t>(h) * ROWBYTES, 0);
    if (!entered) {
      if (!terminal_enter()) return;
      entered = true;
      choose_drawing();
      set_title();
    }
    layout();
  }

  void close() override {
    if (!entered) return;
    if (draw == Draw::KITTY) terminal_write("\x1b_Ga=d,d=A,q=2\x1b\\");
    terminal_leave();
    entered = false;
  }

  // The page view uses the terminal's full pixel size, but for its last
  // text row, within what the terminal accepts of a picture.
  bool page_size(int* w, int* h) override {
    if (!entered || !pictures()) return false;
    *w = size.cols * cellw;
    *h = std::max(1, size.rows - 1) * cellh;
    int most = draw == Draw::KITTY ? KITTYMAX : SAFESIXEL;
    int mostw = draw == Draw::SIXEL && sixel_width > 0 ? sixel_width : most;
    int mosth = draw == Draw::SIXEL && sixel_height > 0 ? sixel_height : most;
    *w = std::min(*w, mostw);
    *h = std::min(*h, mosth);
    return *w > 0 && *h > 0;
  }

  void present_page(const Byte* grey, int w, int h) override {
    if (!entered || !pictures()) return;
    if (!paged) {
      terminal_write("\x1b[0m\x1b[2J");
      paged = true;
    }
    std::string out = move_to(0, 0);
    out += draw == Draw::SIXEL ? sixel_grey(grey, w, h) : kitty_grey(grey, w, h, PAGEIMAGE);
    terminal_write(out);
  }

  void present(const Byte* f, int first, int last) override {
    if (!entered) return;
    if (paged) {
      // Back from the page view: the emulated screen is drawn anew.
      paged = false;
      if (draw == Draw::KITTY) terminal_write("\x1b_Ga=d,d=A,q=2\x1b\\");
      layout();
    }
    std::memcpy(&frame[static_cast<std::size_t>(first) * ROWBYTES], f + static_cast<std::size_t>(first) * ROWBYTES,
                static_cast<std::size_t>(last - first + 1) * ROWBYTES);
    if (terminal_redraw_wanted()) {
      layout();
      return;
    }
    show(first, last);
  }

  void pump() override {
    if (!entered) return;
    if (terminal_redraw_wanted()) {
      if (paged) {
        // A page view of the new size comes with the next present.
        size = terminal_size();
        terminal_write("\x1b[0m\x1b[2J");
        display_page_changed();
        push_key(MOUSEKEY);
      } else {
        layout();
      }
    }
    char buf[256];
    int n = 0;
    while ((n = terminal_read(buf, sizeof buf, 0)) > 0) {
      decoder.feed(buf, static_cast<std::size_t>(n), keys);
      last_input = Clock::now();
    }
    if (n < 0 && !gone) {
      // The terminal has gone: leave as a closed window does.
      gone = true;
      keys.push_back(ESCKEY);
    }
    if (decoder.pending() && Clock::now() - last_input >= ESCWAIT) decoder.expire(keys);
    for (Word k : keys) push_key(k);
    keys.clear();
  }

  // Sleeps in the terminal's input until a key comes, a signal (a new size)
  // or the time is up; an Esc alone waits only until it counts as the key.
  void wait(int msec) override {
    if (!entered || gone) return Backend::wait(msec);
    if (decoder.pending()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ESCWAIT - (Clock::now() - last_input));
      msec = std::clamp(static_cast<int>(left.count()), 0, msec);
    }
    char buf[256];
    int n = terminal_read(buf, sizeof buf, msec);
    if (n > 0) {
      decoder.feed(buf, static_cast<std::size_t>(n), keys);
      last_input = Clock::now();
      for (Word k : keys) push_key(k);
      keys.clear();
    }
  }

  void sound(int herz) override {
    if (entered && herz > 0) terminal_write("\a");
  }
  void nosound() override {}

  void title(const char* text) override {
    name = text;
    if (entered) set_title();
  }

  bool closed() const override { return gone; }
  bool draws_characters() const override { return entered && !pictures(); }

 private:
  void set_title() {
    std::string t;
    for (char c : name) {
      if (static_cast<Byte>(c) >= 0x20 && c != 0x7F) t += c;
    }
    terminal_write("\x1b]2;" + t + "\x1b\\");
  }

  void choose_drawing() {
    bool cells = fixed && (want == Draw::BRAILLE || want == Draw::BLOCKS);
    TerminalAnswers a;
    if (!cells) a = ask_terminal(!fixed, PROBEWAIT_MS);
    decoder.feed(a.bytes.data(), a.bytes.size(), keys);  // keys typed meanwhile; the answers drop out
    answered_width = a.width;
    answered_height = a.height;
    sixel_width = a.sixel_width;
    sixel_height = a.sixel_height;
    graphics = a.kitty || a.sixel;
    if (fixed) {
      draw = want;
    } else {
      draw = a.kitty ? Draw::KITTY : a.sixel ? Draw::SIXEL : Draw::BRAILLE;
    }
  }

  // Without pictures, the characters that keep the most of the page at the
  // terminal's size, among those its font has.
  Draw cells_for(const TerminalSize& s) const {
    static const bool braille = [] {
      std::uint32_t all[256];
      for (std::uint32_t i = 0; i < 256; ++i) all[i] = 0x2800 + i;
      return terminal_draws(all, 256);
    }();
    static const bool blocks = [] {
      const std::uint32_t half[] = {0x2580, 0x2584, 0x2588};
      return terminal_draws(half, 3);
    }();
    int srch = std::max(1, height - glyph);
    return legible_cells(s.cols, s.rows, width, srch, braille, blocks) == CellKind::BRAILLE ? Draw::BRAILLE
                                                                                              : Draw::BLOCKS;
  }

  bool pictures() const { return draw == Draw::SIXEL || draw == Draw::KITTY; }
  CellKind cell_kind() const { return draw == Draw::BLOCKS ? CellKind::BLOCKS : CellKind::BRAILLE; }

  // Where everything goes in a terminal of this size; then all drawn anew.
  void layout() {
    size = terminal_size();
    if (!fixed && !graphics) draw = cells_for(size);
    textleft = size.cols > TEXTCOLS ? (size.cols - TEXTCOLS) / 2 : 0;
    int srcw = width, srch = std::max(1, height - glyph);
    if (pictures()) {
      cellw = size.width > 0 ? size.width / size.cols : answered_width > 0 ? answered_width / size.cols : GUESSCELLW;
      cellh = size.height > 0 ? size.height / size.rows : answered_height > 0 ? answered_height / size.rows : GUESSCELLH;
      cellw = std::max(1, cellw);
      cellh = std::max(1, cellh);
    } else {
      cellw = cell_width(cell_kind());
      cellh = cell_height(cell_kind());
    }
    // Pictures keep the last row free, so that one reaching the bottom
    // never scrolls the screen.
    int room_rows = std::max(1, size.rows - (pictures() ? 2 : 1));
    double k = std::min(static_cast<double>(size.cols * cellw) / srcw, static_cast<double>(room_rows * cellh) / srch);
    // A terminal draws no more of a sixel image than it said it can; a
    // strip may reach 5 rows past the picture.
    if (draw == Draw::SIXEL && sixel_width > 0 && sixel_height > 5)
      k = std::min({k, static_cast<double>(sixel_width) / srcw, static_cast<double>(sixel_height - 5) / srch});
    if (k >= 1) k = std::floor(k);
    int pw = std::max(1, static_cast<int>(srcw * k)), ph = std::max(1, static_cast<int>(srch * k));
    scaled.set(srcw, srch, pw, ph);
    pic.resize(pw, ph);
    piccols = (pw + cellw - 1) / cellw;
    picrows = (ph + cellh - 1) / cellh;
    picleft = std::max(0, (size.cols - piccols) / 2);
    sent.assign(static_cast<std::size_t>(size.rows), std::string());
    terminal_write("\x1b[0m\x1b[2J");
    if (draw == Draw::KITTY) terminal_write("\x1b_Ga=d,d=A,q=2\x1b\\");
    scaled.render(&frame[static_cast<std::size_t>(glyph) * ROWBYTES], 0, ph - 1, pic);
    std::vector<bool> all(static_cast<std::size_t>(size.rows), true);
    send_rows(all, true);
  }

  // Frame rows `first` to `last` changed.
  void show(int first, int last) {
    std::vector<bool> dirty(static_cast<std::size_t>(size.rows), false);
    for (int r = first / glyph; r <= last / glyph && r < size.rows; ++r) {
      if (r == 0 || !pictures()) dirty[r] = true;
    }
    if (last >= glyph) {
      int a = scaled.first_row(std::max(first, glyph) - glyph), b = scaled.last_row(last - glyph);
      if (a <= b) {
        scaled.render(&frame[static_cast<std::size_t>(glyph) * ROWBYTES], a, b, pic);
        for (int t = a / cellh; t <= b / cellh && 1 + t < size.rows; ++t) dirty[1 + t] = true;
      }
    }
    send_rows(dirty, false);
  }

  // Text rows and picture strips marked, each sent when it differs from
  // what the terminal shows.
  void send_rows(const std::vector<bool>& dirty, bool all) {
    std::string out;
    std::vector<bool> strips(static_cast<std::size_t>(size.rows), false);
    for (int t = 0; t < size.rows; ++t) {
      if (!dirty[t]) continue;
      if (t == 0 || !pictures()) {
        std::string row = text_row(t);
        if (all || row != sent[t]) out += move_to(t, 0) + row;
        sent[t] = std::move(row);
      } else {
        std::string key = strip_key(t - 1);
        if (all || key != sent[t]) strips[t] = true;
        sent[t] = std::move(key);
      }
    }
    for (int t = 1; t < size.rows; ++t) {
      if (!strips[t]) continue;
      int end = t;
      while (end + 1 < size.rows && strips[end + 1]) ++end;
      out += strip(t - 1, end - 1);
      t = end;
    }
    if (!out.empty()) terminal_write(out);
  }

  // The picture's pixels of one strip, as they were last sent.
  std::string strip_key(int strip) const {
    int y0 = strip * cellh, y1 = std::min(pic.height, y0 + cellh);
    if (y0 >= y1) return std::string();
    auto from = pic.black.begin() + static_cast<std::ptrdiff_t>(y0) * pic.width;
    return std::string(from, from + static_cast<std::ptrdiff_t>(y1 - y0) * pic.width);
  }

  // Strips `a` to `b` as one picture, drawn from the top of strip `a`.
  std::string strip(int a, int b) {
    int y0 = a * cellh, y1 = std::min(pic.height, (b + 1) * cellh);
    if (y0 >= y1) return std::string();
    std::string out = move_to(1 + a, picleft);
    if (draw == Draw::SIXEL) return out + sixel_image(pic, y0, (y1 - y0 + 5) / 6 * 6);
    for (int s = a; s <= b; ++s) {
      int top = s * cellh;
      if (top >= pic.height) break;
      out += move_to(1 + s, picleft) + kitty_image(pic, top, std::min(pic.height, top + cellh), 1 + s);
    }
    return out;
  }

  // The text still on view in a text row: cells whose pixels are the glyph
  // that the console output drew there.
  bool text_on_view(int row, int col, Byte* code) const {
    if ((row + 1) * glyph > height) return false;
    Byte c = text_cell(row, col);
    const Byte* g = rom_glyph(glyph, c);
    for (int i = 0; i < glyph; ++i) {
      if (frame[static_cast<std::size_t>(row * glyph + i) * ROWBYTES + col] != g[i]) return false;
    }
    *code = c;
    return true;
  }

  std::string text_row(int t) {
    std::vector<Cell> cells(static_cast<std::size_t>(size.cols));
    if (t > 0 && t - 1 < picrows) {
      cell_row(cell_kind(), pic, t - 1, piccols, picture);
      for (int c = 0; c < piccols && picleft + c < size.cols; ++c) cells[picleft + c] = {picture[c], PAPER};
    }
    for (int c = 0; c < TEXTCOLS && textleft + c < size.cols; ++c) {
      Byte code = 0;
      if (text_on_view(t, c, &code)) {
        cells[textleft + c] = {code == 0 ? U' ' : static_cast<std::uint32_t>(cp437_unicode[code]), TEXT};
      } else if (t == 0) {
        cells[textleft + c] = {U' ', TEXT};
      }
    }
    std::string out;
    Look look = PLAIN;
    out += LOOKS[PLAIN];
    for (const Cell& cell : cells) {
      if (cell.look != look) out += LOOKS[cell.look];
      look = cell.look;
      put_utf8(cell.ch < 0x20 ? U' ' : cell.ch, out);
    }
    return out + LOOKS[PLAIN];
  }

  bool entered = false;
  bool gone = false;
  bool paged = false;  // the page view is on view
  bool fixed = false;  // RANFOLD_TTY chose `want`
  bool graphics = false;  // the terminal answered that it draws pictures
  Draw want = Draw::BRAILLE;
  Draw draw = Draw::BRAILLE;
  int width = 640, height = 480, glyph = 16;
  std::vector<Byte> frame;
  TerminalSize size;
  int answered_width = 0, answered_height = 0;
  int sixel_width = 0, sixel_height = 0;  // 0: no limit told
  int cellw = 2, cellh = 4;
  int textleft = 0, picleft = 0, piccols = 0, picrows = 0;
  Scaled scaled;
  Pixels pic;
  std::vector<std::string> sent;  // what each text row shows now
  std::vector<std::uint32_t> picture;
  KeyDecoder decoder;
  std::vector<Word> keys;
  Clock::time_point last_input = {};
  std::string name = "Ranfold";
};

}  // namespace

std::unique_ptr<Backend> make_tty() {
  if (!terminal_usable()) {
    backend_refused("standard input and output are no terminal");
    return nullptr;
  }
  return std::make_unique<Tty>();
}

}  // namespace ranfold::host
