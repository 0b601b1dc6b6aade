// Compares a screenshot of the viewer's window (X window dump, XWD) with a
// frame snapshot (binary PBM): the window shows the frame as a 4:3 picture
// of 640x480 times a whole factor, and each frame pixel must show as a block
// of its colour. Rows of frames other than 480 are stretched, so those are
// checked at the centre of each row's band.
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
  int k = shot.width / 640;
  if (frame.width != 640 || k < 1 || shot.width != 640 * k || shot.height != 480 * k) {
    std::fprintf(stderr, "framecmp: window %dx%d is not 640x480 times a whole factor for a %dx%d frame\n",
                 shot.width, shot.height, frame.width, frame.height);
    return 1;
  }
  long bad = differences(shot, frame, k);
  std::printf("window %dx%d, factor %d, frame %dx%d: %ld pixels differ\n", shot.width, shot.height, k,
              frame.width, frame.height, bad);
  return bad == 0 ? 0 : 1;
}
