// The status row's prompt, read by whole key words, so that BackSpace and
// Enter are no Ctrl+H and Ctrl+M; the search's words are one such line.
#include "driver/prompt.h"

#include <string>

#include "driver/search.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/keywords.h"
#include "system/faxmisc.h"

namespace ranfold {
namespace {

constexpr int PROMPTTEXT = 250;
constexpr Word WAITLONG = 0xFFFF;
constexpr std::size_t MOSTTYPED = 40;  // the prompt fits the status row

bool printable(char c) { return c >= ' ' && c < 0x7F; }

}  // namespace

bool askline(const std::function<void(const std::string&)>& show, bool (*fits)(char c), std::size_t most,
             std::string& typed, const std::function<std::string(const std::string&)>& complete) {
  for (;;) {
    show(typed);
    Word word = kbdpress(WAITLONG).word;
    Byte c = static_cast<Byte>(word & 0xFF);
    if (word == host::MOUSEKEY) {
      // The page stays where it is while the line is typed.
      host::MouseAct a;
      while (host::display_take_mouse(&a)) {
      }
    } else if (c == (host::ESCKEY & 0xFF)) {
      status();
      return false;
    } else if (c == (host::KEY_ENTER & 0xFF) || c == (host::KEY_CTRL_ENTER & 0xFF)) {
      status();
      return true;
    } else if (c == (host::KEY_TAB & 0xFF)) {
      if (complete) typed = complete(typed);
    } else if (c == (host::KEY_BACKSPACE & 0xFF)) {
      if (!typed.empty()) typed.pop_back();
    } else if (printable(static_cast<char>(c)) && fits(static_cast<char>(c)) && typed.size() < most) {
      typed += static_cast<char>(c);
    }
  }
}

bool askwords(std::string& words) {
  std::string typed;
  if (!askline([](const std::string& t) { mess(PROMPTTEXT, t.c_str()); }, printable, MOSTTYPED, typed))
    return false;
  words = typed;
  return !searchwords(typed).empty();
}

}  // namespace ranfold
