// Presenting through the window's own surface, for a window without a GPU:
// SDL's renderer would draw through a software OpenGL there, which costs a
// hundred megabytes, thirty threads and a copy of every frame through its
// textures. The surface is written in place, and only the rows that changed
// are sent to the display.
#pragma once
#include <SDL.h>

#include <vector>

#include "host/types.h"

namespace ranfold::host {

// Whether the window should be presented through its surface: no GPU to
// render with (no render node of the kernel's graphics drivers), or the
// renderer made is a software one (checked by `software_renderer`).
bool no_gpu();
bool software_renderer(SDL_Renderer* ren);

class SurfacePresenter {
 public:
  // The page view's size: the window's in pixels.
  bool page_size(SDL_Window* win, int* w, int* h);
  // A page-view frame, one grey byte a pixel; rows equal to the frame
  // before are not sent.
  void page(SDL_Window* win, const Byte* grey, int w, int h);
  // The emulated screen (ARGB8888, w x h), stretched to a 4:3 picture in
  // the middle of the window as the renderer's logical size shows it; of
  // its rows, first to last changed, and only they are stretched and sent.
  void screen(SDL_Window* win, const Uint32* argb, int w, int h, int first, int last);
  // The window was exposed: the surface is sent again as it is.
  void refresh(SDL_Window* win);
  // The window was resized or closed: the next frame is written whole.
  void forget();
  // The rows the last frame sent (the picture's, for the screen).
  const std::vector<SDL_Rect>& sent() const { return rects_; }

 private:
  SDL_Surface* ready(SDL_Window* win);
  SDL_Rect picture(const SDL_Surface* s) const;
  void stretch(SDL_Surface* s, const Uint32* argb, int w, int h, const SDL_Rect& to, int first, int last);
  bool row(SDL_Surface* s, const Byte* grey, int r, int w);

  SDL_Surface* surface_ = nullptr;  // the window's surface the frame went to
  Uint32 format_ = 0;
  Uint32 greys_[256] = {};
  bool fresh_ = true;   // the surface holds no frame yet
  bool paged_ = false;  // it holds a page-view frame of lastw_ x lasth_
  int lastw_ = 0, lasth_ = 0;
  std::vector<Uint32> rowbuf_;
  std::vector<int> columns_;  // the screen's column of each column of the picture
  std::vector<SDL_Rect> rects_;
};

}  // namespace ranfold::host
