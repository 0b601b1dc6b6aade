// Shows a test picture in the mode of an adapter, to look at the window by
// eye or from a script: a border, a checkerboard, bars and text in the ROM
// font. Without a time it prints the keys it gets (the character, or the
// scan code times 256 for an extended key, in hex) and leaves at Esc or when
// the window is closed; with a time it leaves then. With a file name it
// first writes the frame there as a snapshot.
//
//   showframe [vga|ega|cga|hgc] [milliseconds] [snapshot.pbm]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/console.h"
#include "host/display.h"
#include "host/keys.h"
#include "host/sdl/sdl.h"
#include "host/video.h"

namespace {

using namespace ranfold;

struct Mode {
  const char* name;
  Byte mode;
  Word segment;
  int rows;
  int origin;
  bool cga;
};
constexpr Mode modes[] = {
    {"vga", 0x11, 0xA000, 480, 0, false},
    {"ega", 0x0F, 0xA000, 350, 0, false},
    {"cga", 0x06, 0xB800, 200, 0, true},
    {"hgc", 0x00, 0xB000, 350, 40, false},
};

Byte* row(const Mode& m, int r) {
  Byte* mem = host::video_memory(m.segment);
  return mem + (m.cga ? (r & 1) * 8192 + (r >> 1) * 80 : m.origin + r * 80);
}

void draw(const Mode& m) {
  for (int r = 0; r < m.rows; ++r) {
    Byte* p = row(m, r);
    bool edge = r == 0 || r == m.rows - 1;
    for (int b = 0; b < 80; ++b) {
      Byte v = ((r / 16 + b / 2) & 1) ? 0xFF : 0x00;  // 16x16 checkerboard
      if (b >= 60) v = static_cast<Byte>(0xFF << (b - 60) % 8);  // bars of growing width
      if (edge) v = 0xFF;
      p[b] = v;
    }
    p[0] |= 0x80;
    p[79] |= 0x01;
  }
  host::set_directvideo(0);
  char line[100];
  std::snprintf(line, sizeof line, "\r%-79s\r", "Ranfold test picture - press a key");
  host::console_write(line);
  host::gotoxy(3, 3);
  host::console_write(" Code page 437: \x81\x84\x94 \xB0\xB1\xB2 \xDB \xE1 ");
}

// Prints one key; false for Esc.
bool report_key() {
  int c = host::getch();
  if (c == 0) c = host::getch() << 8;
  std::printf("%04X\n", static_cast<unsigned>(c));
  std::fflush(stdout);
  return c != 0x1B;
}

}  // namespace

int main(int argc, char** argv) {
  host::register_sdl_backend();
  const Mode* m = &modes[0];
  for (const Mode& c : modes) {
    if (argc > 1 && std::strcmp(argv[1], c.name) == 0) m = &c;
  }
  long ms = argc > 2 ? std::atol(argv[2]) : -1;
  host::display_set_title("showframe");
  host::bios_set_mode(m->mode);
  draw(*m);
  if (argc > 3 && !host::display_snapshot(argv[3])) {
    std::fprintf(stderr, "showframe: cannot write %s\n", argv[3]);
    return 1;
  }
  // The viewer's beep: 3,520 Hz for 5 ms.
  host::sound(3520);
  host::delay(5);
  host::nosound();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (ms < 0 || std::chrono::steady_clock::now() < until) {
    host::display_pump(true);
    if (host::display_closed() && ms >= 0) break;
    if (ms < 0 && host::kbhit() && !report_key()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  host::bios_set_mode(3);
  return 0;
}
