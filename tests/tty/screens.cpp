/*
 * Runs the viewer in a pseudo-terminal and turns the bytes it sends into pixels on a Canvas.
 * run_in_pty collects the output and plays the terminal's side through the answer callback.
 * draw_sixels and draw_kitty then go through that output with each_string, which follows the
 * cursor so that a picture lands at its cell times the cell size. Sixel data is painted directly;
 * kitty data is first joined from its pieces, decoded from base64 and, if packed, inflated.
 */
#include "screens.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace ranfold::tty_test {
namespace {

// At most this long for one run, then the program is killed.
constexpr auto RUNLIMIT = std::chrono::seconds(60);

// Reads digits from i and leaves i on the first character after them; with no digit there it gives
// 0 and i stays.
int number(const std::string& s, std::size_t& i) {
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return v;
}

// Calls `draw` with each string sequence that starts with `intro`, and the
// cursor's cell (0-based) at that moment.
void each_string(const std::string& out, const char* intro, const std::function<void(const std::string&, int, int)>& draw) {
  int row = 0, col = 0;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b') continue;
    if (out[i + 1] == '[') {
      std::size_t j = i + 2;
      int r = number(out, j);
      int c = 1;
      if (j < out.size() && out[j] == ';') {
        ++j;
        c = number(out, j);
      }
      if (j < out.size() && out[j] == 'H') {
        // Cells count from 1 in the sequence, and a missing or zero number means 1: ESC[5;10H
        // gives row 4, column 9, and ESC[H gives 0, 0.
        row = (r > 0 ? r : 1) - 1;
        col = (c > 0 ? c : 1) - 1;
      }
      continue;
    }
    if (out.compare(i, std::char_traits<char>::length(intro), intro) == 0) {
      std::size_t end = out.find("\x1b\\", i + 2);
      if (end == std::string::npos) return;
      draw(out.substr(i, end + 2 - i), row, col);
      i = end + 1;
    }
  }
}

// Each character adds 6 bits and a byte leaves once 8 are there: TWE= gives the two bytes of Ma,
// with the last 2 bits and the padding dropped.
std::vector<unsigned char> unbase64(const std::string& s) {
  std::vector<unsigned char> out;
  unsigned v = 0;
  int bits = 0;
  for (char ch : s) {
    int d = ch >= 'A' && ch <= 'Z' ? ch - 'A' : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26 : ch >= '0' && ch <= '9' ? ch - '0' + 52 : ch == '+' ? 62 : ch == '/' ? 63 : -1;
    if (d < 0) continue;
    v = v << 6 | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(v >> bits & 0xFF));
    }
  }
  return out;
}

std::map<std::string, std::string> kitty_keys(const std::string& control) {
  std::map<std::string, std::string> m;
  std::size_t at = 0;
  while (at < control.size()) {
    std::size_t comma = control.find(',', at);
    if (comma == std::string::npos) comma = control.size();
    std::string kv = control.substr(at, comma - at);
    std::size_t eq = kv.find('=');
    if (eq != std::string::npos) m[kv.substr(0, eq)] = kv.substr(eq + 1);
    at = comma + 1;
  }
  return m;
}

}  // namespace

PtyRun run_in_pty(const std::vector<std::string>& env, const std::vector<std::string>& args, int cols, int rows,
                  int width, int height, const std::function<std::string(const std::string&)>& answer) {
  PtyRun run;
  winsize ws = {};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_xpixel = static_cast<unsigned short>(width);
  ws.ws_ypixel = static_cast<unsigned short>(height);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return run;
  if (pid == 0) {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::string bin = std::string(RANFOLD_BIN_DIR) + "/ranfold";
    std::vector<char*> argv = {const_cast<char*>(bin.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and buffered output copied
    // from the test process.
    _exit(127);
  }
  auto until = std::chrono::steady_clock::now() + RUNLIMIT;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p = {master, POLLIN, 0};
    // The short wait lets the time limit be checked even while the program is silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO: the program has gone
    run.output.append(buf, static_cast<std::size_t>(n));
    // The callback gets all output so far, not just the new piece, so a query split over two reads
    // is still found; it must remember for itself what it has answered.
    std::string reply = answer(run.output);
    if (!reply.empty() && write(master, reply.data(), reply.size()) < 0) break;
  }
  if (std::chrono::steady_clock::now() >= until) kill(pid, SIGKILL);
  int st = 0;
  // Waits before closing the master, since closing it hangs up the terminal and could end a
  // program still on its way out.
  waitpid(pid, &st, 0);
  close(master);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

void draw_sixel(const std::string& dcs, int x0, int y0, Canvas& c) {
  std::size_t i = dcs.find('q');
  if (i == std::string::npos) return;
  std::map<int, int> colours;
  int colour = 0, x = 0, band = 0;
  for (++i; i < dcs.size() && dcs[i] != '\x1b'; ) {
    char ch = dcs[i];
    if (ch == '"') {
      ++i;
      while (i < dcs.size() && ((dcs[i] >= '0' && dcs[i] <= '9') || dcs[i] == ';')) ++i;
    } else if (ch == '#') {
      ++i;
      int n = number(dcs, i);
      if (i < dcs.size() && dcs[i] == ';') {
        int v[4] = {};
        for (int k = 0; k < 4 && i < dcs.size() && dcs[i] == ';'; ++k) {
          ++i;
          v[k] = number(dcs, i);
        }
        // The values after the colour space are percentages: 100;100;100 averages 100 and is
        // white, 0;0;0 is black.
        colours[n] = (v[1] + v[2] + v[3]) / 3 > 50 ? 0 : 1;
      } else {
        colour = n;
      }
    } else if (ch == '!' || (ch >= '?' && ch <= '~')) {
      int count = 1;
      if (ch == '!') {
        ++i;
        count = number(dcs, i);
        if (i >= dcs.size()) break;
        ch = dcs[i];
      }
      // The six low bits are a column of dots from the top down: A is 65 - 63 = 2, the second row
      // only, and ~ gives 63, all six.
      int bits = ch - '?';
      for (int k = 0; k < count; ++k, ++x) {
        for (int b = 0; b < 6; ++b) {
          if (bits & (1 << b)) c.set(x0 + x, y0 + band + b, colours.count(colour) ? colours[colour] : 1);
        }
      }
      ++i;
    } else if (ch == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it.
      x = 0;
      ++i;
    } else if (ch == '-') {
      x = 0;
      band += 6;
      ++i;
    } else {
      ++i;
    }
  }
}

void draw_sixels(const std::string& output, int cellw, int cellh, Canvas& c) {
  each_string(output, "\x1bP", [&](const std::string& s, int row, int col) { draw_sixel(s, col * cellw, row * cellh, c); });
}

void draw_kitty(const std::string& output, int cellw, int cellh, Canvas& c) {
  // Later pieces of a picture need not repeat the keys, so those of its first sequence and the
  // cursor's cell there are kept.
  std::map<std::string, std::string> head;
  std::string data;
  int at_row = 0, at_col = 0;
  each_string(output, "\x1b_G", [&](const std::string& s, int row, int col) {
    std::size_t semi = s.find(';');
    std::string control = s.substr(3, (semi == std::string::npos ? s.size() - 2 : semi) - 3);
    auto keys = kitty_keys(control);
    if (keys.count("a")) {
      head = keys;
      data.clear();
      at_row = row;
      at_col = col;
    }
    if (semi != std::string::npos) data += s.substr(semi + 1, s.size() - 2 - semi - 1);
    // m=1 says more data follows; the joined base64 is decoded only at the last piece.
    if (keys.count("m") && keys["m"] == "1") return;
    if (head["a"] != "T" || head["f"] != "24") return;
    int w = std::atoi(head["s"].c_str()), h = std::atoi(head["v"].c_str());
    std::vector<unsigned char> packed = unbase64(data);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    uLongf size = static_cast<uLongf>(rgb.size());
    if (head["o"] == "z") {
      if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return;
    } else {
      rgb = packed;
    }
    // Three bytes a pixel; the first decides, below 128 being black.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.set(at_col * cellw + x, at_row * cellh + y, rgb[(static_cast<std::size_t>(y) * w + x) * 3] < 128 ? 1 : 0);
  });
}

}  // namespace ranfold::tty_test
