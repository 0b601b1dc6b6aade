#include "host/sdl/surface.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace ranfold::host {

bool no_gpu() {
  for (int n = 128; n < 136; ++n) {
    std::string node = "/dev/dri/renderD" + std::to_string(n);
    if (::access(node.c_str(), R_OK | W_OK) == 0) return false;
  }
  return true;
}

bool software_renderer(SDL_Renderer* ren) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ren, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0) return true;
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  // The GL renderer leaves its context current: ask it who draws.
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned GL_RENDERER = 0x1F01;
  const char* name = get != nullptr ? reinterpret_cast<const char*>(get(GL_RENDERER)) : nullptr;
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
}

SDL_Surface* SurfacePresenter::ready(SDL_Window* win) {
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (s == nullptr) return nullptr;
  if (s != surface_ || s->format->format != format_) {
    surface_ = s;
    format_ = s->format->format;
    for (int v = 0; v < 256; ++v) greys_[v] = SDL_MapRGB(s->format, static_cast<Uint8>(v), static_cast<Uint8>(v), static_cast<Uint8>(v));
    fresh_ = true;
  }
  return s;
}

bool SurfacePresenter::page_size(SDL_Window* win, int* w, int* h) {
  SDL_Surface* s = ready(win);
  if (s == nullptr) return false;
  *w = s->w;
  *h = s->h;
  return *w > 0 && *h > 0;
}

// The surface itself holds the frame sent last: a row is told changed as
// it is written over, so no copy of the frame is kept to compare with.
bool SurfacePresenter::row(SDL_Surface* s, const Byte* grey, int r, int w) {
  Uint8* out = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(r) * s->pitch;
  if (s->format->BytesPerPixel == 4) {
    auto* px = reinterpret_cast<Uint32*>(out);
    Uint32 diff = 0;
    for (int c = 0; c < w; ++c) {
      Uint32 v = greys_[grey[c]];
      diff |= px[c] ^ v;
      px[c] = v;
    }
    return diff != 0;
  }
  // Other depths through a row of the same format in 32 bits.
  rowbuf_.resize(static_cast<std::size_t>(w));
  for (int c = 0; c < w; ++c) rowbuf_[c] = 0xFF000000u | static_cast<Uint32>(grey[c]) * 0x010101u;
  SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_ARGB8888, rowbuf_.data(), w * 4, s->format->format, out, s->pitch);
  return true;
}

void SurfacePresenter::page(SDL_Window* win, const Byte* grey, int w, int h) {
  SDL_Surface* s = ready(win);
  if (s == nullptr) return;
  int cw = std::min(w, s->w), ch = std::min(h, s->h);
  bool whole = fresh_ || !paged_ || w != lastw_ || h != lasth_;
  fresh_ = false;
  paged_ = true;
  lastw_ = w;
  lasth_ = h;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  rects_.clear();
  int from = -1;
  for (int r = 0; r <= ch; ++r) {
    bool changed = r < ch && (row(s, grey + static_cast<std::size_t>(r) * w, r, cw) || whole);
    if (changed && from < 0) {
      from = r;
    } else if (!changed && from >= 0) {
      rects_.push_back(SDL_Rect{0, from, cw, r - from});
      from = -1;
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(win, rects_.data(), static_cast<int>(rects_.size()));
}

// The 640x480 picture as large as the window allows, in its middle, as
// SDL_RenderSetLogicalSize places it.
SDL_Rect SurfacePresenter::picture(const SDL_Surface* s) const {
  constexpr int PICTUREW = 640, PICTUREH = 480;
  SDL_Rect to;
  if (static_cast<float>(PICTUREW) / PICTUREH > static_cast<float>(s->w) / s->h) {
    float scale = static_cast<float>(s->w) / PICTUREW;
    to = {0, 0, s->w, static_cast<int>(PICTUREH * scale)};
    to.y = (s->h - to.h) / 2;
  } else {
    float scale = static_cast<float>(s->h) / PICTUREH;
    to = {0, 0, static_cast<int>(PICTUREW * scale), s->h};
    to.x = (s->w - to.w) / 2;
  }
  return to;
}

// Rows first to last of the screen into the picture `to`, each pixel of the
// picture the screen pixel nearest its centre.
void SurfacePresenter::stretch(SDL_Surface* s, const Uint32* argb, int w, int h, const SDL_Rect& to, int first,
                               int last) {
  columns_.resize(static_cast<std::size_t>(to.w));
  for (int x = 0; x < to.w; ++x) columns_[x] = static_cast<int>((2LL * x + 1) * w / (2LL * to.w));
  // The picture's rows whose centres fall in the changed screen rows: row y
  // shows screen row ((2y + 1) h) / (2 to.h), so the first to show row k or
  // one below it is the least y with (2y + 1) h >= 2 k to.h.
  auto firstrow = [&](int k) {
    long long num = 2LL * k * to.h - h;
    return num <= 0 ? 0 : static_cast<int>((num + 2LL * h - 1) / (2LL * h));
  };
  int from = firstrow(first);
  int upto = std::min(firstrow(last + 1), to.h);
  for (int y = from; y < upto; ++y) {
    const Uint32* in = argb + static_cast<std::size_t>((2LL * y + 1) * h / (2LL * to.h)) * w;
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(to.y + y) * s->pitch) + to.x;
    for (int x = 0; x < to.w; ++x) out[x] = in[columns_[x]];
  }
  if (upto > from) rects_.assign(1, SDL_Rect{to.x, to.y + from, to.w, upto - from});
}

void SurfacePresenter::screen(SDL_Window* win, const Uint32* argb, int w, int h, int first, int last) {
  SDL_Surface* s = ready(win);
  if (s == nullptr || w <= 0 || h <= 0) return;
  SDL_Rect to = picture(s);
  // The bars beside the picture stay black once they are, and the picture
  // is there but for the rows that changed.
  bool whole = fresh_ || paged_;
  fresh_ = false;
  paged_ = false;
  rects_.clear();
  // The screen's pixels are white and black ARGB, which 32-bit RGB surfaces
  // take as they are; others are stretched and converted by SDL.
  Uint32 f = s->format->format;
  bool direct = f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
  if (!direct) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(argb), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (from == nullptr) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_BlitScaled(from, nullptr, s, &to);
    SDL_FreeSurface(from);
    SDL_UpdateWindowSurface(win);
    return;
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  if (whole) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    first = 0;
    last = h - 1;
  }
  stretch(s, argb, w, h, to, std::max(first, 0), std::min(last, h - 1));
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(win);
  } else if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(win, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void SurfacePresenter::refresh(SDL_Window* win) {
  if (ready(win) != nullptr) SDL_UpdateWindowSurface(win);
}

void SurfacePresenter::forget() {
  surface_ = nullptr;
  fresh_ = true;
}

}  // namespace ranfold::host
