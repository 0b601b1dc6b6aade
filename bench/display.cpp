// Speed of the emulated display: the status line drawn in the ROM font, the
// help screen's rows, a snapshot, and the display layer's present step
// (frame read and row comparison) with a backend that only counts.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/backend.h"
#include "host/console.h"
#include "host/display.h"
#include "host/video.h"
#include "timing.h"

using namespace ranfold;

namespace {

long presented_rows = 0;

// Stands in for a terminal and draws nothing, so the timings hold only the display layer's own
// work. The row span is inclusive: first 0 and last 479 count as 480 rows. The total is never
// reset.
class Counter final : public host::Backend {
 public:
  void open(int, int) override {}
  void close() override {}
  void present(const Byte*, int first, int last) override { presented_rows += last - first + 1; }
  void pump() override {}
  void sound(int) override {}
  void nosound() override {}
  void title(const char*) override {}
  bool closed() const override { return false; }
};

std::unique_ptr<host::Backend> make_counter() { return std::make_unique<Counter>(); }

}  // namespace

int main() {
  setenv("RANFOLD_VIDEO", "tty", 1);
  host::register_backend(host::Presentation::TTY, &make_counter);
  const char* names[] = {"VGA", "EGA", "CGA", "HGC"};
  const Byte modes[] = {0x11, 0x0F, 0x06, 0x00};
  char status[100];
  // Padded to 79 columns, with a carriage return at both ends, so each repeat overwrites the same
  // row instead of running on to the next. With those and the terminating null it takes 82 of the
  // 100 bytes.
  std::snprintf(status, sizeof status, "\r%-79s\r", "Sender 22-Dec-26 18:49 Std 28.5 cm 0% bad repeat 1:3 p.1/1");
  for (int m = 0; m < 4; ++m) {
    host::bios_set_mode(modes[m]);
    host::set_directvideo(0);
    double t = microseconds(20000, [&] { host::console_write(status); });
    std::printf("status line %s                 %10.2f us\n", names[m], t);
  }
  host::bios_set_mode(0x11);
  host::set_directvideo(0);
  double help = microseconds(2000, [] {
    for (int row = 2; row <= 25; ++row) {
      host::gotoxy(3, row);
      host::console_write("F1  this help screen, Esc leave, +/- next and previous page");
    }
  });
  std::printf("help screen, 24 rows           %10.2f us\n", help);
  Byte* mem = host::video_memory(0xA000);
  // Rows presented so far are subtracted below. The divisor 2000 must stay equal to the number of
  // repeats for the result to be rows per call.
  long before = presented_rows;
  double whole = microseconds(2000, [&] {
    // XOR makes each call differ from the frame before it; storing a constant would change the
    // picture only once.
    mem[0] ^= 0xFF;
    mem[479 * 80] ^= 0xFF;  // first and last row: the whole frame goes
    host::display_pump(true);
  });
  std::printf("present, whole frame changed   %10.2f us (%ld rows)\n", whole, (presented_rows - before) / 2000);
  double one = microseconds(2000, [&] {
    // A row is 80 bytes, so offset 19200 is the start of row 240, and no other row changes.
    mem[240 * 80] ^= 0xFF;
    host::display_pump(true);
  });
  std::printf("present, one row changed       %10.2f us\n", one);
  // With memory untouched, what remains is the cost of finding that there is nothing to present.
  double none = microseconds(2000, [] { host::display_pump(true); });
  std::printf("present, nothing changed       %10.2f us\n", none);
  // The process id keeps two simultaneous runs from writing to the same file.
  std::string path = "/tmp/ranfold-bench-" + std::to_string(getpid()) + ".pbm";
  double snap = microseconds(200, [&] { host::display_snapshot(path.c_str()); });
  std::printf("snapshot 640x480               %10.2f us\n", snap);
  std::remove(path.c_str());
  host::bios_set_mode(3);
  return 0;
}
