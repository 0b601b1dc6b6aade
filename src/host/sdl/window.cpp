// The screen in an SDL2 window. The page view fills the window's drawable,
// pixel for pixel (HiDPI included), and the window opens as large as the
// desktop's usable area allows. The emulated screen is shown as a 4:3
// picture of 640x480 logical pixels: the frame is stretched to it (350 or
// 200 rows grow to 480), and the window keeps the proportion with black
// bars. The wheel, Shift+wheel, Ctrl+wheel, a pinch of two fingers, dragging
// with the left button, a click, a double click and the left button's press
// and release, each where it happened, become mouse actions for the page
// view.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/display.h"
#include "host/keys.h"
#include "host/sdl/keymap.h"
#include "host/sdl/sdl.h"
#include "host/sdl/speaker.h"
#include "host/sdl/surface.h"

namespace ranfold::host {
namespace {

constexpr int PICTUREW = 640;
constexpr int PICTUREH = 480;
constexpr Uint32 WHITE = 0xFFFFFFFF;
constexpr Uint32 BLACK = 0xFF000000;

// Room left on the desktop for the window's frame and title bar.
constexpr int DECORATION = 40;

// The largest window that fits the desktop's usable area.
SDL_Rect usable_area() {
  SDL_Rect r = {0, 0, PICTUREW, PICTUREH};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return SDL_Rect{0, 0, PICTUREW, PICTUREH};
  r.h = std::max(PICTUREH / 2, r.h - DECORATION);
  r.w = std::max(PICTUREW / 2, r.w);
  return r;
}

// Ends SDL after everything else of the window has gone.
struct SdlSession {
  ~SdlSession() { SDL_Quit(); }
};

class Window final : public Backend {
 public:
  explicit Window(const WindowHost& h) : host(h) {}
  ~Window() override { close(); }

  void open(int w, int h) override {
    if (win == nullptr && !create()) return;
    paged = false;
    if (surfaced) {
      width = w;
      height = h;
      pixels.assign(static_cast<std::size_t>(w) * h, BLACK);
      return;
    }
    SDL_RenderSetLogicalSize(ren, PICTUREW, PICTUREH);
    if (sized(tex, width, height, w, h)) pixels.assign(static_cast<std::size_t>(w) * h, BLACK);
  }

  bool page_size(int* w, int* h) override {
    if (surfaced) return win != nullptr && surface.page_size(win, w, h);
    if (ren == nullptr) return false;
    return SDL_GetRendererOutputSize(ren, w, h) == 0 && *w > 0 && *h > 0;
  }

  void present_page(const Byte* grey, int w, int h) override {
    if (surfaced) {
      paged = true;
      if (win != nullptr) surface.page(win, grey, w, h);
      return;
    }
    if (ren == nullptr) return;
    if (!paged) {
      SDL_RenderSetLogicalSize(ren, 0, 0);
      paged = true;
    }
    sized(pagetex, pagew, pageh, w, h);
    if (pagetex == nullptr) return;
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(pagetex, nullptr, &out, &pitch) != 0) return;
    for (int r = 0; r < h; ++r) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<std::ptrdiff_t>(r) * pitch);
      const Byte* in = grey + static_cast<std::size_t>(r) * w;
      for (int c = 0; c < w; ++c) row[c] = greys[in[c]];
    }
    SDL_UnlockTexture(pagetex);
    render();
  }

  void wait(int msec) override {
    if (win == nullptr) return SDL_Delay(static_cast<Uint32>(std::clamp(msec, 0, 50)));
    speaker.rest();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, msec) == 1) handle(e);
  }

  void close() override {
    if (pagetex != nullptr) SDL_DestroyTexture(pagetex);
    pagetex = nullptr;
    if (tex != nullptr) SDL_DestroyTexture(tex);
    if (ren != nullptr) SDL_DestroyRenderer(ren);
    if (win != nullptr) SDL_DestroyWindow(win);
    tex = nullptr;
    ren = nullptr;
    win = nullptr;
    surface.forget();
    SDL_PumpEvents();
  }

  void present(const Byte* frame, int first, int last) override {
    if (tex == nullptr && !(surfaced && win != nullptr && width > 0)) return;
    int rowbytes = width / 8;
    for (int r = first; r <= last; ++r) {
      Uint32* out = &pixels[static_cast<std::size_t>(r) * width];
      const Byte* in = frame + r * rowbytes;
      for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? WHITE : BLACK;
    }
    if (surfaced) return surface.screen(win, pixels.data(), width, height, first, last);
    SDL_Rect rows = {0, first, width, last - first + 1};
    SDL_UpdateTexture(tex, &rows, &pixels[static_cast<std::size_t>(first) * width], width * 4);
    render();
  }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  // The drop comes as SDL gives a user's: begun, a file at a time, complete.
  bool inject_drop(const std::vector<std::string>& paths) override {
    Uint32 id = SDL_GetWindowID(win);
    SDL_Event e{};
    e.drop.windowID = id;
    e.type = SDL_DROPBEGIN;
    bool ok = SDL_PushEvent(&e) == 1;
    for (const std::string& p : paths) {
      e.type = SDL_DROPFILE;
      e.drop.file = SDL_strdup(p.c_str());
      if (SDL_PushEvent(&e) != 1) {
        SDL_free(e.drop.file);
        ok = false;
      }
    }
    e.type = SDL_DROPCOMPLETE;
    e.drop.file = nullptr;
    return SDL_PushEvent(&e) == 1 && ok;
  }

  bool toggle_full_screen() override {
    if (win == nullptr) return false;
    bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    return SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }

  void sound(int herz) override { speaker.sound(herz); }
  void nosound() override { speaker.nosound(); }

  void title(const char* text) override {
    name = text;
    if (win != nullptr) SDL_SetWindowTitle(win, name.c_str());
  }

  bool closed() const override { return close_asked; }

 private:
  // A texture of w x h in place of one of another size; true when made anew.
  bool sized(SDL_Texture*& t, int& tw, int& th, int w, int h) {
    if (t != nullptr && w == tw && h == th) return false;
    if (t != nullptr) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tw = w;
    th = h;
    return true;
  }

  bool create() {
    for (int v = 0; v < 256; ++v) greys[v] = 0xFF000000u | static_cast<Uint32>(v) * 0x010101u;
    SDL_Rect area = usable_area();
    win = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, area.w, area.h,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (win == nullptr) {
      std::fprintf(stderr, "no window: %s\n", SDL_GetError());
      return false;
    }
    // Without a GPU the window's surface is the lightest way to the display.
    surfaced = no_gpu();
    if (!surfaced) {
      ren = SDL_CreateRenderer(win, -1, 0);
      if (ren != nullptr && software_renderer(ren)) {
        SDL_DestroyRenderer(ren);
        ren = nullptr;
        surfaced = true;
      }
    }
    if (surfaced) {
      // SDL would otherwise back the surface with a texture of an OpenGL
      // renderer itself: the X server's shared memory instead.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      SDL_StartTextInput();
      return true;
    }
    if (ren == nullptr) {
      std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
      close();
      return false;
    }
    // Whole pixels: nearest neighbour, never blurred.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_RenderSetLogicalSize(ren, PICTUREW, PICTUREH);
    SDL_StartTextInput();
    return true;
  }

  void render() {
    if (surfaced) {
      if (paged) return surface.refresh(win);
      if (width > 0) surface.screen(win, pixels.data(), width, height, 0, height - 1);
      return;
    }
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, paged ? pagetex : tex, nullptr, nullptr);
    SDL_RenderPresent(ren);
  }

  // Window points to drawable pixels (they differ on HiDPI screens).
  void topixels(int* x, int* y) const {
    if (surfaced) return;  // the surface has the window's own size
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (SDL_GetRendererOutputSize(ren, &dw, &dh) != 0 || ww <= 0 || wh <= 0) return;
    *x = *x * dw / ww;
    *y = *y * dh / wh;
  }

  void wheel(const SDL_MouseWheelEvent& w) {
    int dx = w.x, dy = -w.y;  // SDL: y > 0 away from the user, which scrolls up
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_CTRL) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      topixels(&x, &y);
      if (dy != 0) host.mouse(MouseAct{MouseAct::ZOOM, 0, -dy, x, y}, true);
    } else if (mod & KMOD_SHIFT) {
      if (dy != 0 || dx != 0) host.mouse(MouseAct{MouseAct::SCROLL, dy != 0 ? dy : dx, 0, 0, 0}, true);
    } else if (dx != 0 || dy != 0) {
      host.mouse(MouseAct{MouseAct::SCROLL, dx, dy, 0, 0}, true);
    }
  }

  // Two fingers spread or pinched: a zoom notch for each PINCHSTEP of the
  // distance between them (in parts of the touch surface's diagonal),
  // about the pointer.
  void pinch(float distance) {
    constexpr float PINCHSTEP = 0.04f;
    pinched += distance;
    int notches = static_cast<int>(pinched / PINCHSTEP);
    if (notches == 0) return;
    pinched -= static_cast<float>(notches) * PINCHSTEP;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    topixels(&x, &y);
    host.mouse(MouseAct{MouseAct::ZOOM, 0, notches, x, y}, true);
  }

  void motion(const SDL_MouseMotionEvent& m) {
    if (!dragging || (m.state & SDL_BUTTON_LMASK) == 0) return;
    int x = m.x, y = m.y;
    topixels(&x, &y);
    if (x == dragx && y == dragy) return;
    dragged = true;
    host.mouse(MouseAct{MouseAct::DRAG, x - dragx, y - dragy, x, y}, true);
    dragx = x;
    dragy = y;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        ask_close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) ask_close();
        // A page view of another size comes with the next present.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface.forget();
        if ((e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
            (tex != nullptr || surfaced) && !paged) {
          render();
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && paged && (pagetex != nullptr || surfaced)) render();
        // The viewer hears of a new size, as of a mouse action.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && paged) host.push_key(MOUSEKEY);
        break;
      case SDL_KEYDOWN:
        // Text that follows a press with Ctrl or Alt was given by the press.
        text_given = (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        if (Word key = bios_key(e.key.keysym.sym, e.key.keysym.mod)) host.push_key(key);
        break;
      case SDL_TEXTINPUT:
        text(e.text.text);
        break;
      case SDL_MOUSEWHEEL:
        wheel(e.wheel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          int x = e.button.x, y = e.button.y;
          topixels(&x, &y);
          bool down = e.type == SDL_MOUSEBUTTONDOWN;
          if (!down && dragging && paged) {
            // Let go where it was pressed: a click.
            if (!dragged) host.mouse(MouseAct{MouseAct::CLICK, 0, 0, x, y}, false);
            host.mouse(MouseAct{MouseAct::RELEASE, 0, 0, x, y}, true);
          }
          dragging = down;
          dragged = false;
          dragx = x;
          dragy = y;
          if (down && paged) host.mouse(MouseAct{MouseAct::PRESS, 0, 0, x, y}, e.button.clicks != 2);
          if (down && e.button.clicks == 2 && paged) host.mouse(MouseAct{MouseAct::DOUBLE, 0, 0, x, y}, true);
        }
        break;
      case SDL_MULTIGESTURE:
        pinch(e.mgesture.dDist);
        break;
      case SDL_MOUSEMOTION:
        motion(e.motion);
        break;
      // The viewer hears of a drop once it is whole; a file dropped by a
      // system that sends no begin and end comes by itself.
      case SDL_DROPBEGIN:
        dropping = true;
        break;
      case SDL_DROPFILE:
        if (e.drop.file != nullptr) host.drop(e.drop.file, !dropping);
        SDL_free(e.drop.file);
        break;
      case SDL_DROPCOMPLETE:
        dropping = false;
        host.push_key(DROPKEY);
        break;
      default:
        break;
    }
  }

  void text(const char* utf8) {
    if (text_given) {
      text_given = false;
      return;
    }
    Word keys[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    int n = bios_text_keys(utf8, keys, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int i = 0; i < n; ++i) host.push_key(keys[i]);
  }

  // Each request to close queues one Esc, which leaves the viewer.
  void ask_close() {
    close_asked = true;
    host.push_key(ESCKEY);
  }

  WindowHost host;
  SdlSession session;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  SDL_Texture* pagetex = nullptr;  // the page view
  bool surfaced = false;           // presented through the window's surface, no renderer
  SurfacePresenter surface;
  bool paged = false;              // the page view is on view
  int pagew = 0, pageh = 0;
  Uint32 greys[256] = {};
  bool dragging = false;
  bool dragged = false;   // the pointer moved since the button went down
  bool dropping = false;  // between a drop's begin and its end
  float pinched = 0;  // pinch distance not yet a notch
  int dragx = 0, dragy = 0;
  int width = 0;
  int height = 0;
  std::vector<Uint32> pixels;
  std::string name = "Ranfold";
  bool close_asked = false;
  bool text_given = false;
  SquareWave speaker;
};

// SDL falls back to drivers that draw nowhere when no display answers; they
// count only when asked for by name.
bool shows_windows(const char* driver) {
  if (driver == nullptr) return false;
  bool nowhere = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !nowhere || (asked != nullptr && SDL_strcasecmp(asked, driver) == 0);
}

// The display libraries under SDL (Xlib, libwayland) write their complaints
// straight to standard error while SDL tries one driver after another; what
// came of it the viewer says itself, when it matters.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved = -1;
};

void drop_log(void*, int, SDL_LogPriority, const char*) {}

bool start_sdl(const WindowHost& host) {
  SDL_LogSetOutputFunction(&drop_log, nullptr);
  QuietStderr quiet;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    host.refused((std::string("no window: ") + SDL_GetError()).c_str());
    return false;
  }
  if (!shows_windows(SDL_GetCurrentVideoDriver())) {
    host.refused("no window: no display answers");
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_window(const WindowHost& host) {
  if (!start_sdl(host)) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<Window>(host);
}

std::string sdl_version() {
  SDL_version v;
  SDL_GetVersion(&v);
  return "Uses SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace ranfold::host
