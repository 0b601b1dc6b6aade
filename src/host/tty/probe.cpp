// The terminal's answers: "CSI ? 62;4;22 c" for the primary device
// attributes (4 is sixel graphics), "CSI 4;height;width t" for the pixels of
// the text area, "CSI ? 2;0;width;height S" for the largest sixel image,
// "APC G i=31;OK ST" from a terminal that speaks kitty graphics.
#include "host/tty/probe.h"

#include <chrono>
#include <cstdlib>

#include "host/tty/terminal.h"

namespace ranfold::host {
namespace {

constexpr char KITTYQUERY[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char PIXELQUERY[] = "\x1b[14t";
constexpr char SIXELSIZEQUERY[] = "\x1b[?2;1S";
constexpr char ATTRIBUTES[] = "\x1b[c";

// The parameters of the first "ESC [ <lead> ... <final>" from `from`.
bool find_csi(const std::string& s, const std::string& lead, char final, std::string* params, std::size_t from = 0) {
  std::string head = "\x1b[" + lead;
  for (std::size_t at = s.find(head, from); at != std::string::npos; at = s.find(head, at + 1)) {
    std::size_t p = at + head.size(), e = p;
    while (e < s.size() && ((s[e] >= '0' && s[e] <= '9') || s[e] == ';')) ++e;
    if (e < s.size() && s[e] == final) {
      *params = s.substr(p, e - p);
      return true;
    }
  }
  return false;
}

// "a;b" into *first and *second when both are sizes of sense.
void two_numbers(const std::string& params, int* first, int* second) {
  char* end = nullptr;
  long a = std::strtol(params.c_str(), &end, 10);
  long b = *end == ';' ? std::strtol(end + 1, nullptr, 10) : 0;
  if (a > 0 && b > 0 && a < 100000 && b < 100000) {
    *first = static_cast<int>(a);
    *second = static_cast<int>(b);
  }
}

bool has_attribute(const std::string& params, const char* want) {
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find(';', start);
    if (end == std::string::npos) end = params.size();
    if (params.compare(start, end - start, want) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void read_answers(const std::string& bytes, TerminalAnswers& a) {
  std::string params;
  if (find_csi(bytes, "?", 'c', &params)) a.sixel = has_attribute(params, "4");
  a.kitty = bytes.find("\x1b_Gi=31;OK") != std::string::npos;
  if (find_csi(bytes, "4;", 't', &params)) two_numbers(params, &a.height, &a.width);
  if (find_csi(bytes, "?2;0;", 'S', &params)) two_numbers(params, &a.sixel_width, &a.sixel_height);
}

TerminalAnswers ask_terminal(bool graphics, int wait_ms) {
  TerminalAnswers a;
  terminal_write(std::string(graphics ? KITTYQUERY : "") + PIXELQUERY + SIXELSIZEQUERY + ATTRIBUTES);
  using Clock = std::chrono::steady_clock;
  auto until = Clock::now() + std::chrono::milliseconds(wait_ms);
  std::string params;
  while (!find_csi(a.bytes, "?", 'c', &params) && a.bytes.size() < 65536) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    char buf[512];
    int n = terminal_read(buf, sizeof buf, static_cast<int>(left));
    if (n < 0) break;
    a.bytes.append(buf, static_cast<std::size_t>(n));
  }
  read_answers(a.bytes, a);
  return a;
}

}  // namespace ranfold::host
