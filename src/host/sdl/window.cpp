// The emulated screen in an SDL2 window. Every mode is shown as a 4:3
// picture of 640x480 logical pixels, enlarged by the largest whole factor
// that fits the desktop; the frame is stretched to it (350 or 200 rows grow
// to 480), and a resized window keeps the proportion with black bars.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/keys.h"
#include "host/sdl/keymap.h"
#include "host/sdl/sdl.h"
#include "host/sdl/speaker.h"

namespace ranfold::host {
namespace {

constexpr int PICTUREW = 640;
constexpr int PICTUREH = 480;
constexpr Uint32 WHITE = 0xFFFFFFFF;
constexpr Uint32 BLACK = 0xFF000000;

// Room left on the desktop for the window's frame and title bar.
constexpr int DECORATION = 40;

int whole_factor() {
  SDL_Rect r = {};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
  return std::max(1, std::min(r.w / PICTUREW, (r.h - DECORATION) / PICTUREH));
}

// Ends SDL after everything else of the window has gone.
struct SdlSession {
  ~SdlSession() { SDL_Quit(); }
};

class Window final : public Backend {
 public:
  ~Window() override { close(); }

  void open(int w, int h) override {
    if (win == nullptr && !create()) return;
    if (tex == nullptr || w != width || h != height) {
      if (tex != nullptr) SDL_DestroyTexture(tex);
      tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      width = w;
      height = h;
      pixels.assign(static_cast<std::size_t>(w) * h, BLACK);
    }
  }

  void close() override {
    if (tex != nullptr) SDL_DestroyTexture(tex);
    if (ren != nullptr) SDL_DestroyRenderer(ren);
    if (win != nullptr) SDL_DestroyWindow(win);
    tex = nullptr;
    ren = nullptr;
    win = nullptr;
    SDL_PumpEvents();
  }

  void present(const Byte* frame, int first, int last) override {
    if (tex == nullptr) return;
    int rowbytes = width / 8;
    for (int r = first; r <= last; ++r) {
      Uint32* out = &pixels[static_cast<std::size_t>(r) * width];
      const Byte* in = frame + r * rowbytes;
      for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? WHITE : BLACK;
    }
    SDL_Rect rows = {0, first, width, last - first + 1};
    SDL_UpdateTexture(tex, &rows, &pixels[static_cast<std::size_t>(first) * width], width * 4);
    render();
  }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  void sound(int herz) override { speaker.sound(herz); }
  void nosound() override { speaker.nosound(); }

  void title(const char* text) override {
    name = text;
    if (win != nullptr) SDL_SetWindowTitle(win, name.c_str());
  }

  bool closed() const override { return close_asked; }

 private:
  bool create() {
    int k = whole_factor();
    win = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTUREW * k,
                           PICTUREH * k, SDL_WINDOW_RESIZABLE);
    if (win == nullptr) {
      std::fprintf(stderr, "no window: %s\n", SDL_GetError());
      return false;
    }
    ren = SDL_CreateRenderer(win, -1, 0);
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
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, tex, nullptr, nullptr);
    SDL_RenderPresent(ren);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        ask_close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) ask_close();
        if ((e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
            tex != nullptr) {
          render();
        }
        break;
      case SDL_KEYDOWN:
        // Text that follows a press with Ctrl or Alt was given by the press.
        text_given = (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        if (Word key = bios_key(e.key.keysym.sym, e.key.keysym.mod)) push_key(key);
        break;
      case SDL_TEXTINPUT:
        text(e.text.text);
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
    for (int i = 0; i < n; ++i) push_key(keys[i]);
  }

  // Each request to close queues one Esc, which leaves the viewer.
  void ask_close() {
    close_asked = true;
    push_key(ESCKEY);
  }

  SdlSession session;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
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

std::unique_ptr<Backend> make_window() {
  // Asked for, or a display seemed reachable: say why there is no window.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "no window (%s); running headless\n", SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  if (!shows_windows(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "no window (no display reachable); running headless\n");
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<Window>();
}

}  // namespace

void register_sdl_backend() { register_backend(Presentation::SDL, &make_window); }

}  // namespace ranfold::host
