// Compares a screenshot of the viewer's window (X window dump, XWD) with a
// frame snapshot (binary PBM). A window of 640x480 times a whole factor shows
// each frame pixel as a block of its colour (rows of frames other than 480
// rows are stretched, so those are checked at the centre of each row's
// band). Any other window size must show the largest 4:3 picture that fits,
// centred between black bars; its pixels are checked at their centres.
//
//   framecmp SHOT.xwd FRAME.pbm     exit 0 same, 1 different, 2 unreadable
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> white;  // one entry per pixel, 1 = white
};

std::uint32_t be32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

bool slurp(const char* path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Z pixmaps of 32 bits per pixel with true colour masks, as X servers of 24
// and 32 bits depth write them.
bool read_xwd(const char* path, Image& img, std::string& why) {
  std::vector<std::uint8_t> d;
  if (!slurp(path, d) || d.size() < 100) { why = "cannot read"; return false; }
  std::uint32_t h[25];
  for (int i = 0; i < 25; ++i) h[i] = be32(d, 4 * i);
  if (h[1] != 7 || h[2] != 2 || h[11] != 32) { why = "not a 32-bit Z pixmap dump"; return false; }
  img.width = static_cast<int>(h[4]);
  img.height = static_cast<int>(h[5]);
  std::size_t at = h[0] + static_cast<std::size_t>(h[19]) * 12;
  std::size_t line = h[12];
  if (img.width <= 0 || img.height <= 0 || line < 4u * img.width || at + line * img.height > d.size()) {
    why = "truncated";
    return false;
  }
  bool lsb = h[7] == 0;
  std::uint32_t masks[3] = {h[14], h[15], h[16]};
  img.white.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = &d[at + y * line + 4 * x];
      std::uint32_t v = lsb ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24)
                            : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      bool w = true;
      for (std::uint32_t m : masks) w = w && (v & m) == m;
      img.white[static_cast<std::size_t>(y) * img.width + x] = w;
    }
  }
  return true;
}

bool read_pbm(const char* path, Image& img, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic >> img.width >> img.height;
  if (magic != "P4" || !in || in.get() != '\n' || img.width <= 0 || img.height <= 0) {
    why = "not a binary PBM";
    return false;
  }
  std::vector<std::uint8_t> bits(std::istreambuf_iterator<char>(in), {});
  int rowbytes = (img.width + 7) / 8;
  if (bits.size() < static_cast<std::size_t>(rowbytes) * img.height) { why = "truncated"; return false; }
  img.white.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      img.white[static_cast<std::size_t>(y) * img.width + x] = !(bits[y * rowbytes + x / 8] & (0x80 >> x % 8));
    }
  }
  return true;
}

// Counts frame pixels the window shows otherwise.
long differences(const Image& shot, const Image& frame, int k) {
  long bad = 0;
  bool square = frame.height == 480;
  for (int r = 0; r < frame.height; ++r) {
    int top = square ? r * k : static_cast<int>((2L * r + 1) * 480 * k / (2L * frame.height));
    int rows = square ? k : 1;
    for (int x = 0; x < frame.width; ++x) {
      bool want = frame.white[static_cast<std::size_t>(r) * frame.width + x];
      bool ok = true;
      for (int dy = 0; dy < rows; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          ok = ok && shot.white[static_cast<std::size_t>(top + dy) * shot.width + x * k + dx] == want;
        }
      }
      if (!ok && bad++ == 0) std::fprintf(stderr, "first difference at frame pixel %d,%d\n", x, r);
    }
  }
  return bad;
}

struct Rect {
  int x, y, w, h;
};

// The largest 4:3 picture in the window, centred.
Rect picture_in(const Image& shot) {
  Rect r = {0, 0, shot.width, shot.width * 3 / 4};
  if (r.h > shot.height) r = {0, 0, shot.height * 4 / 3, shot.height};
  r.x = (shot.width - r.w) / 2;
  r.y = (shot.height - r.h) / 2;
  return r;
}

long letterbox_differences(const Image& shot, const Image& frame) {
  Rect pic = picture_in(shot);
  long bad = 0;
  // The bars: a pixel's width of slack at the picture's edges for rounding.
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      bool outside = x < pic.x - 1 || x > pic.x + pic.w || y < pic.y - 1 || y > pic.y + pic.h;
      if (outside && shot.white[static_cast<std::size_t>(y) * shot.width + x] && bad++ == 0) {
        std::fprintf(stderr, "bar not black at window pixel %d,%d\n", x, y);
      }
    }
  }
  for (int r = 0; r < frame.height; ++r) {
    int y = pic.y + static_cast<int>((2L * r + 1) * pic.h / (2L * frame.height));
    for (int x = 0; x < frame.width; ++x) {
      int u = pic.x + static_cast<int>((2L * x + 1) * pic.w / (2L * frame.width));
      bool want = frame.white[static_cast<std::size_t>(r) * frame.width + x];
      if (shot.white[static_cast<std::size_t>(y) * shot.width + u] != want && bad++ == 0) {
        std::fprintf(stderr, "first difference at frame pixel %d,%d\n", x, r);
      }
    }
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: framecmp SHOT.xwd FRAME.pbm\n");
    return 2;
  }
  Image shot, frame;
  std::string why;
  if (!read_xwd(argv[1], shot, why) || !read_pbm(argv[2], frame, why)) {
    std::fprintf(stderr, "framecmp: %s\n", why.c_str());
    return 2;
  }
  if (frame.width != 640) {
    std::fprintf(stderr, "framecmp: a frame is 640 pixels wide, not %d\n", frame.width);
    return 1;
  }
  int k = shot.width / 640;
  bool whole = k >= 1 && shot.width == 640 * k && shot.height == 480 * k;
  long bad = whole ? differences(shot, frame, k) : letterbox_differences(shot, frame);
  std::printf("window %dx%d, %s %d, frame %dx%d: %ld pixels differ\n", shot.width, shot.height,
              whole ? "factor" : "letterboxed, picture width", whole ? k : picture_in(shot).w,
              frame.width, frame.height, bad);
  return bad == 0 ? 0 : 1;
}
