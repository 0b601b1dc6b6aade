// Plain messages, warnings and errors: formatted into a buffer of 100
// characters, then written as a console line or over the status row.
#include <cstdarg>
#include <cstdio>

#include "host/console.h"
#include "system/faxmisc.h"
#include "system/lng.h"

namespace ranfold {

Bool lastwarn = FALSE;

void keepnotice() { lastwarn = TRUE; }
Bool screenmode = FALSE;

void setscreenmode(Bool on) { screenmode = on; }

namespace {

constexpr int MESSBUF = 100;

// Formats into buf; a longer text is cut at 99 characters.
void vformat(char* buf, const char* fmt, va_list ap) {
  buf[0] = '\0';
  if (fmt != nullptr) std::vsnprintf(buf, MESSBUF, fmt, ap);
}

// The text of message n; a number without one shows as "#n", which tells a
// translator which text is missing.
const char* text_of(int n, char* missing) {
  const char* t = n >= 0 && n <= 0xFFFF ? getLng(static_cast<Word>(n)) : nullptr;
  if (t != nullptr) return t;
  std::snprintf(missing, MESSBUF, "#%d", n);
  return missing;
}

// The frame of a warning or an error; "%s" while no language file is loaded.
const char* frame_of(Word n) {
  const char* t = getLng(n);
  return t != nullptr ? t : "%s";
}

// Errors and warnings (`error`) go to standard error while the console is
// the terminal; on the graphics screen everything is the status row.
void show(const char* text, bool error = false) {
  char line[MESSBUF + 8];
  // On the graphics screen the status row is overwritten in full, so a short
  // message hides a long one, and the cursor stays at the row's start. A
  // longer text is cut at the row's 79 columns: the 80th would wrap onto the
  // page below, and every later line would then land on that row too.
  if (screenmode)
    std::snprintf(line, sizeof line, "\r%-79.79s\r", text);
  else
    std::snprintf(line, sizeof line, "%s\n", text);
  host::console_write_error(line, error && !screenmode);
  lastwarn = FALSE;
}

// The text in its frame, shown as an error.
void framed(const char* frame, const char* text) {
  char buf[MESSBUF];
  std::snprintf(buf, MESSBUF, frame, text);
  show(buf, true);
}

void vwarning(const char* fmt, va_list ap) {
  beep();
  // The warning or error on the status row stays for at least a second.
  if (lastwarn) mydelay(1000);
  char buf[MESSBUF];
  vformat(buf, fmt, ap);
  framed(frame_of(0), buf);
  lastwarn = TRUE;
}

void verror(const char* fmt, va_list ap) {
  beep();
  char buf[MESSBUF];
  vformat(buf, fmt, ap);
  framed(frame_of(1), buf);
  lastwarn = TRUE;
}

std::string vmesstext(int n, va_list ap) {
  char missing[MESSBUF];
  char buf[MESSBUF];
  vformat(buf, text_of(n, missing), ap);
  return buf;
}

}  // namespace

void mess(const char* fmt, ...) {
  char buf[MESSBUF];
  va_list ap;
  va_start(ap, fmt);
  vformat(buf, fmt, ap);
  va_end(ap);
  show(buf);
}

void mess(int n, ...) {
  va_list ap;
  va_start(ap, n);
  std::string text = vmesstext(n, ap);
  va_end(ap);
  show(text.c_str());
}

void hint(int n, ...) {
  char missing[MESSBUF];
  char buf[MESSBUF];
  va_list ap;
  va_start(ap, n);
  vformat(buf, text_of(n, missing), ap);
  va_end(ap);
  show(buf, true);
}

std::string messtext(int n, ...) {
  va_list ap;
  va_start(ap, n);
  std::string text = vmesstext(n, ap);
  va_end(ap);
  return text;
}

void warning(int n, ...) {
  char missing[MESSBUF];
  va_list ap;
  va_start(ap, n);
  vwarning(text_of(n, missing), ap);
  va_end(ap);
}

void warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwarning(fmt, ap);
  va_end(ap);
}

void error(int n, ...) {
  char missing[MESSBUF];
  va_list ap;
  va_start(ap, n);
  verror(text_of(n, missing), ap);
  va_end(ap);
}

void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verror(fmt, ap);
  va_end(ap);
}

}  // namespace ranfold
