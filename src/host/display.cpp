// The display layer between the emulated adapter and a backend: picks the
// backend once, keeps the frame last shown, and hands over the rows that
// changed when a present is due.
#include "host/display.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "host/backend.h"
#include "host/keys.h"
#include "host/romfont.h"
#include "host/screen.h"

namespace ranfold::host {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PRESENTEVERY = std::chrono::milliseconds(20);

Clock::time_point steady_now() { return Clock::now(); }

// Constant-initialised, so that a backend may register before the dynamic
// initialisation of this file has run.
BackendMaker makers[3] = {nullptr, nullptr, &make_tty};  // indexed by Presentation

struct {
  bool chosen = false;
  Presentation kind = Presentation::HEADLESS;
  std::unique_ptr<Backend> backend;
  const ModeInfo* mode = nullptr;  // graphics mode shown, null in text mode
  std::vector<Byte> frame;
  std::vector<Byte> shown;  // the frame as last presented; empty forces all rows
  Clock::time_point last = {};
  std::string title = "Ranfold";
  std::string nowhere;  // why nothing shows the screen; empty when something does
  std::string refused;  // why the last backend asked for could not start
  bool pagewanted = false;  // the page view rather than the emulated screen
  PagePainter painter = nullptr;
  bool pagedirty = true;
  int pagew = 0, pageh = 0;  // of the page view last shown
  int band = 0;              // rows of its status row
  std::vector<Byte> page;    // the page view last shown
  std::deque<MouseAct> mouse;
  std::deque<std::string> drops;
  DisplayClock now = steady_now;
  bool statusset = false;  // the viewer gives the page view's status row
  std::string status;
  std::vector<std::string> panel;  // the help over the page, a text a row
} display;

// The page view's text is the emulated screen's font, enlarged by a whole
// factor to the picture's size.
constexpr int VIEWFONT = 16;
constexpr int VIEWCOLS = 640;
constexpr int VIEWROWS = 480;

int textscale(int w, int h) { return std::max(1, std::min(w / VIEWCOLS, h / VIEWROWS)); }

bool page_active() {
  int w = 0, h = 0;
  return display.pagewanted && display.painter != nullptr && display.mode != nullptr &&
         display.backend->page_size(&w, &h);
}

// A text cell of the emulated screen is on view while its pixels are still
// the glyph the console output drew there.
bool cell_on_view(const ModeInfo& m, const std::vector<Byte>& frame, int row, int col, Byte* code) {
  if ((row + 1) * m.glyph > m.height || frame.size() < static_cast<std::size_t>(m.height) * ROWBYTES) return false;
  Byte c = text_cell(row, col);
  const Byte* g = rom_glyph(m.glyph, c);
  for (int i = 0; i < m.glyph; ++i)
    if (frame[static_cast<std::size_t>(row * m.glyph + i) * ROWBYTES + col] != g[i]) return false;
  *code = c;
  return true;
}

// Grey levels of the page view's text: its letters, the status row's ground
// and the help panel's, which is solid so that no page shows through it.
constexpr Byte INK = 255;
constexpr Byte ROWGROUND = 0;
constexpr Byte PANELGROUND = 0x30;
constexpr Byte PANELEDGE = 0xA0;

// One character cell of the page view, k times enlarged, from the ROM font
// of `glyph` rows.
void draw_cell(std::vector<Byte>& out, int w, int h, int x0, int y0, int k, int glyph, Byte code, Byte ground) {
  const Byte* g = rom_glyph(glyph, code);
  for (int r = 0; r < glyph * k && y0 + r < h; ++r) {
    if (y0 + r < 0) continue;
    Byte bits = g[r / k];
    Byte* row = &out[static_cast<std::size_t>(y0 + r) * w];
    for (int c = 0; c < 8 * k && x0 + c < w; ++c) row[x0 + c] = (bits & (0x80 >> (c / k))) ? INK : ground;
  }
}

void draw_text(std::vector<Byte>& out, int w, int h, int x0, int y0, int k, int glyph, const std::string& text,
               Byte ground) {
  for (std::size_t i = 0; i < text.size() && x0 + static_cast<int>(i) * 8 * k < w; ++i)
    draw_cell(out, w, h, x0 + static_cast<int>(i) * 8 * k, y0, k, glyph, static_cast<Byte>(text[i]), ground);
}

void fill(std::vector<Byte>& out, int w, int h, int x0, int y0, int bw, int bh, Byte grey) {
  for (int y = std::max(0, y0); y < std::min(h, y0 + bh); ++y) {
    int from = std::max(0, x0), to = std::min(w, x0 + bw);
    if (to > from) std::memset(&out[static_cast<std::size_t>(y) * w + from], grey, static_cast<std::size_t>(to - from));
  }
}

// Row `row` of the emulated screen as far as the console's text is still on
// view there, blanks elsewhere, trailing blanks cut.
std::string screen_text(const ModeInfo& m, const std::vector<Byte>& frame, int row) {
  std::string t;
  for (int col = 0; col < TEXTCOLS; ++col) {
    Byte code = 0;
    t += cell_on_view(m, frame, row, col, &code) && code != 0 ? static_cast<char>(code) : ' ';
  }
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The help panel: centred, on a solid ground with an edge, in the largest
// whole enlargement of the ROM font up to the status row's at which it fits
// the view; in the fonts of 14 and then 8 rows where the plain one does not.
struct PanelBox {
  int x0, y0, bw, bh;  // its ground
  int k, glyph;        // the font's enlargement and rows
  int textx() const { return x0 + 2 * 8 * k; }
  int texty() const { return y0 + glyph * k; }
};

PanelBox panel_box(const std::vector<std::string>& rows, int w, int h, int top, int scale) {
  int cols = 0;
  for (const std::string& r : rows) cols = std::max(cols, static_cast<int>(r.size()));
  int n = static_cast<int>(rows.size());
  int k = std::max(1, scale), glyph = VIEWFONT;
  int room = h - top;  // under the status row
  auto fits = [&](int kk, int gg) { return (cols + 4) * 8 * kk <= w && (n + 2) * gg * kk <= room; };
  while (k > 1 && !fits(k, glyph)) --k;
  for (int smaller : {14, 8})
    if (!fits(k, glyph)) glyph = smaller;
  int bw = std::min(w, (cols + 4) * 8 * k), bh = std::min(room, (n + 2) * glyph * k);
  return PanelBox{(w - bw) / 2, top + (room - bh) / 2, bw, bh, k, glyph};
}

int status_band(int w, int h) { return std::min(VIEWFONT * textscale(w, h), h / 2); }

void draw_panel(std::vector<Byte>& out, int w, int h, int top, int scale) {
  const std::vector<std::string>& rows = display.panel;
  PanelBox b = panel_box(rows, w, h, top, scale);
  int k = b.k;
  fill(out, w, h, b.x0, b.y0, b.bw, b.bh, PANELEDGE);
  fill(out, w, h, b.x0 + k, b.y0 + k, b.bw - 2 * k, b.bh - 2 * k, PANELGROUND);
  for (std::size_t i = 0; i < rows.size(); ++i)
    draw_text(out, w, h, b.textx(), b.texty() + static_cast<int>(i) * b.glyph * k, k, b.glyph, rows[i], PANELGROUND);
}

// The page view of w x h: the status row, the page under it, a notice of the
// screen's status row on a line of its own over the page's top, and the help
// panel over the page.
void compose(std::vector<Byte>& frame, int w, int h) {
  const ModeInfo& m = *display.mode;
  int k = textscale(w, h);
  display.band = status_band(w, h);
  int pageh = std::max(1, h - display.band);
  const Byte* grey = display.painter(w, pageh);
  // The painter may have told a new scale on the status row.
  read_frame(m, frame.data());
  display.page.assign(static_cast<std::size_t>(w) * h, ROWGROUND);
  std::memcpy(&display.page[static_cast<std::size_t>(display.band) * w], grey,
              static_cast<std::size_t>(w) * (h - display.band));
  std::string row0 = screen_text(m, frame, 0);
  if (display.statusset) {
    draw_text(display.page, w, h, 0, 0, k, VIEWFONT, display.status, ROWGROUND);
    if (!row0.empty()) {
      fill(display.page, w, h, 0, display.band, w, VIEWFONT * k, ROWGROUND);
      draw_text(display.page, w, h, 0, display.band, k, VIEWFONT, row0, ROWGROUND);
    }
  } else {
    draw_text(display.page, w, h, 0, 0, k, VIEWFONT, row0, ROWGROUND);
  }
  if (!display.panel.empty()) draw_panel(display.page, w, h, display.band, k);
  display.pagew = w;
  display.pageh = h;
  display.pagedirty = false;
}

bool page_view_wanted_at_start() {
  const char* v = std::getenv("RANFOLD_VIEW");
  if (v != nullptr && std::strcmp(v, "page") == 0) return true;
  if (v != nullptr && std::strcmp(v, "screen") == 0) return false;
  if (v != nullptr && *v != '\0') std::fprintf(stderr, "RANFOLD_VIEW=%s is not known (page, screen)\n", v);
  return display.kind != Presentation::HEADLESS;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// An X display on this machine (":0", "unix:0.1") listens at its socket; one
// on another host can only be tried.
bool x_reachable(const char* x) {
  if (x == nullptr || *x == '\0') return false;
  std::string d = x;
  std::size_t colon = d.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = d.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  std::string number = d.substr(colon + 1, d.find('.', colon) - colon - 1);
  return !number.empty() && exists("/tmp/.X11-unix/X" + number);
}

// A Wayland compositor listens at its socket in the runtime directory.
bool wayland_reachable(const char* w) {
  if (w == nullptr || *w == '\0') return false;
  if (*w == '/') return exists(w);
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  return run != nullptr && *run != '\0' && exists(std::string(run) + "/" + w);
}

// A display that names a socket which is not there is not tried: the
// libraries under SDL would only take their time to fail, and some of them
// write to the terminal while they do.
bool display_reachable() {
  return x_reachable(std::getenv("DISPLAY")) || wayland_reachable(std::getenv("WAYLAND_DISPLAY"));
}

void voice(int herz);

bool try_backend(Presentation kind) {
  BackendMaker make = makers[static_cast<int>(kind)];
  display.refused = kind == Presentation::SDL ? "no window: this build has none" : "";
  if (make == nullptr) return false;
  display.backend = make();
  if (display.backend == nullptr) return false;
  display.kind = kind;
  return true;
}

// Without a choice in RANFOLD_VIDEO: a window where a display is reachable,
// else the terminal when both ends are one.
bool choose_by_itself() {
  if (display_reachable() && try_backend(Presentation::SDL)) return true;
  std::string nowindow = display_reachable() ? display.refused : "no display is reachable";
  if (try_backend(Presentation::TTY)) return true;
  display.nowhere = nowindow + ", and no terminal";
  return false;
}

void choose() {
  if (display.chosen) return;
  display.chosen = true;
  const char* want = std::getenv("RANFOLD_VIDEO");
  bool started = false;
  if (want == nullptr || *want == '\0') {
    started = choose_by_itself();
  } else if (std::strcmp(want, "sdl") == 0) {
    started = try_backend(Presentation::SDL);
    if (!started) display.nowhere = display.refused;
  } else if (std::strcmp(want, "tty") == 0) {
    started = try_backend(Presentation::TTY);
    if (!started) display.nowhere = "RANFOLD_VIDEO=tty, but " + display.refused;
  } else if (std::strcmp(want, "headless") != 0) {
    std::fprintf(stderr, "RANFOLD_VIDEO=%s is not known (sdl, headless, tty)\n", want);
    started = choose_by_itself();
  }
  if (!started) {
    // Headless all the same, so that nothing of the program need ask; the
    // viewer asks display_nowhere before it shows a page.
    display.backend = make_headless();
    display.kind = Presentation::HEADLESS;
  }
  if (display.kind == Presentation::TTY) set_speaker(&voice);
  display.pagewanted = page_view_wanted_at_start();
  display.backend->title(display.title.c_str());
}

bool row_unchanged(int r) {
  return std::memcmp(&display.frame[r * ROWBYTES], &display.shown[r * ROWBYTES], ROWBYTES) == 0;
}

void present() {
  const ModeInfo& m = *display.mode;
  std::size_t size = static_cast<std::size_t>(m.height) * ROWBYTES;
  display.frame.resize(size);
  read_frame(m, display.frame.data());
  int first = 0, last = m.height - 1;
  if (display.shown.size() == size) {
    while (first <= last && row_unchanged(first)) ++first;
    while (last >= first && row_unchanged(last)) --last;
  }
  int w = 0, h = 0;
  if (page_active() && display.backend->page_size(&w, &h)) {
    if (first <= last || display.pagedirty || w != display.pagew || h != display.pageh) {
      compose(display.frame, w, h);
      display.backend->present_page(display.page.data(), w, h);
    }
  } else if (first <= last) {
    display.backend->present(display.frame.data(), first, last);
  }
  display.shown.swap(display.frame);  // the old frame is scratch for the next read
  display.last = display.now();
}

bool write_pgm(std::FILE* f, const ModeInfo& m) {
  std::vector<Byte> frame(static_cast<std::size_t>(m.height) * ROWBYTES);
  read_frame(m, frame.data());
  int w = 0, h = 0;
  display.backend->page_size(&w, &h);
  compose(frame, w, h);
  return std::fprintf(f, "P5\n%d %d\n255\n", w, h) > 0 &&
         std::fwrite(display.page.data(), 1, display.page.size(), f) == display.page.size();
}

bool write_pbm(std::FILE* f, const ModeInfo& m) {
  std::vector<Byte> frame(static_cast<std::size_t>(m.height) * ROWBYTES);
  read_frame(m, frame.data());
  for (Byte& b : frame) b = static_cast<Byte>(~b);  // PBM: a set bit is black
  return std::fprintf(f, "P4\n%d %d\n", m.width, m.height) > 0 &&
         std::fwrite(frame.data(), 1, frame.size(), f) == frame.size();
}

// The speaker is the presentation's: a tone of `herz`, 0 for silence.
void voice(int herz) {
  choose();
  if (herz > 0) {
    display.backend->sound(herz);
  } else {
    display.backend->nosound();
  }
}

}  // namespace

void register_backend(Presentation kind, BackendMaker make) {
  makers[static_cast<int>(kind)] = make;
  set_speaker(&voice);
}

void display_mode_changed(const ModeInfo* mode) {
  choose();
  display.mode = mode;
  display.shown.clear();
  if (mode == nullptr) {
    display.backend->close();
    return;
  }
  display.backend->open(mode->width, mode->height);
  present();
}

Presentation presentation() {
  choose();
  return display.kind;
}

const char* display_nowhere() {
  choose();
  return display.nowhere.empty() ? nullptr : display.nowhere.c_str();
}

void backend_refused(const std::string& why) { display.refused = why; }

bool display_in_characters() {
  choose();
  return display.backend->draws_characters();
}

void display_pump(bool waiting) {
  choose();
  display.backend->pump();
  // Headless, nothing is shown and snapshots read memory; but the page view
  // is drawn, since where it can scroll to depends on what it drew.
  if (display.kind == Presentation::HEADLESS && !(waiting && page_active())) return;
  if (display.mode != nullptr && (waiting || display.now() - display.last >= PRESENTEVERY)) present();
}

bool display_snapshot(const char* path) {
  const ModeInfo* m = graphics_mode();
  if (m == nullptr || path == nullptr) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = page_active() ? write_pgm(f, *m) : write_pbm(f, *m);
  return std::fclose(f) == 0 && ok;
}

void display_set_title(const char* name, int index, int count) {
  display.title = "Ranfold";
  if (name != nullptr) {
    const char* last = std::strrchr(name, '/');
    if (last != nullptr) name = last + 1;
    if (*name != '\0') display.title += std::string(" - ") + name;
    if (count > 1) display.title += " (" + std::to_string(index) + " of " + std::to_string(count) + ")";
  }
  if (display.backend != nullptr) display.backend->title(display.title.c_str());
}

void display_set_painter(PagePainter paint) {
  display.painter = paint;
  display.pagedirty = true;
}

bool display_page_view() {
  choose();
  return page_active();
}

bool display_set_page_view(bool on) {
  choose();
  bool was = display.pagewanted;
  display.pagewanted = on;
  if (on && !page_active()) {
    display.pagewanted = was;
    return false;
  }
  if (on != was && display.mode != nullptr) {
    // The other picture is shown whole at once.
    display.shown.clear();
    display.pagedirty = true;
    if (!on) display.backend->open(display.mode->width, display.mode->height);
    present();
  }
  return true;
}

void display_page_changed() { display.pagedirty = true; }

void display_page_status(const char* text) {
  display.statusset = text != nullptr;
  display.status = text != nullptr ? text : "";
  display.pagedirty = true;
}

void display_page_panel(const std::vector<std::string>& rows) {
  display.panel = rows;
  display.pagedirty = true;
}

bool display_toggle_full_screen() {
  choose();
  return display.backend->toggle_full_screen();
}

bool display_panel_cells(PanelCells* at) {
  int w = 0, h = 0;
  if (display.panel.empty() || !page_active() || !display.backend->page_size(&w, &h)) return false;
  int band = status_band(w, h);
  PanelBox b = panel_box(display.panel, w, h, band, textscale(w, h));
  *at = PanelCells{b.textx(), b.texty() - band, 8 * b.k, b.glyph * b.k, band};
  return true;
}

void display_mouse(MouseAct act, bool withkey) {
  if (act.kind != MouseAct::SCROLL) act.y -= display.band;
  display.mouse.push_back(act);
  if (withkey) push_key(MOUSEKEY);
}

void display_drop(const char* path, bool withkey) {
  display.drops.emplace_back(path);
  if (withkey) push_key(DROPKEY);
}

bool display_take_drop(std::string* path) {
  if (display.drops.empty()) return false;
  *path = std::move(display.drops.front());
  display.drops.pop_front();
  return true;
}

bool display_script_drop(const std::vector<std::string>& paths) {
  choose();
  if (display.backend->inject_drop(paths)) return true;
  for (const std::string& p : paths) display_drop(p.c_str(), false);
  return false;
}

bool display_take_mouse(MouseAct* act) {
  if (display.mouse.empty()) return false;
  *act = display.mouse.front();
  display.mouse.pop_front();
  return true;
}

void display_wait(DWord msec) {
  choose();
  display.backend->wait(static_cast<int>(std::min<DWord>(msec, 0x7FFFFFFF)));
}

void display_use_clock(DisplayClock now) { display.now = now != nullptr ? now : steady_now; }

bool display_closed() { return display.backend != nullptr && display.backend->closed(); }

}  // namespace ranfold::host
