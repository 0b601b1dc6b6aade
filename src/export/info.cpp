/*
 * Formats a finished FileReport either as an aligned table or as one line of JSON. Both forms go
 * through the pages in report order, ask the PageList about each label and build one string, and
 * neither changes the report. Dropped pages are listed whatever pages were chosen.
 */
#include "export/info.h"

#include <cstdio>

#include "export/text.h"

namespace ranfold::exporter {
namespace {

std::string joined(const std::vector<std::string>& v, const char* sep) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : sep) + s;
  return out;
}

// Padded in code page 437, where every byte is one character, before it
// becomes UTF-8, so the columns stay straight.
std::string column(const std::string& cp437, std::size_t width) {
  // Cut first, then padded: a sender of 25 characters loses 5, one of 3 gains 17 spaces. Doing
  // this after the conversion would count bytes, and a character outside ASCII takes more than one
  // in UTF-8.
  std::string s = cp437.substr(0, width);
  s.resize(width, ' ');
  return utf8_of(s);
}

// One format for the heading and the rows, so the columns always agree.
constexpr char ROWFORMAT[] = "  %-5s %4s %10s %10s %9s %6s %6s %5s  %-6s %-6s %5s  ";

std::string row(const PageReport& p) {
  char nums[160];
  std::string share = std::to_string(p.badshare) + "%";
  // The temporary strings live until this call ends, which is long enough for their c_str
  // pointers. Text beyond 159 characters is cut, not written past the buffer.
  std::snprintf(nums, sizeof nums, ROWFORMAT, p.label.c_str(), std::to_string(p.index).c_str(),
                std::to_string(p.start).c_str(), std::to_string(p.end).c_str(),
                std::to_string(p.announced).c_str(), std::to_string(p.lines).c_str(),
                std::to_string(p.bad).c_str(), share.c_str(), p.fine ? "fine" : "normal", p.coding.c_str(),
                std::to_string(p.width).c_str());
  // The widths 20 and 15 are repeated in the heading's literal. When no warning follows, the
  // padding is stripped again below.
  std::string line = nums + column(p.sender.empty() ? "-" : p.sender, 20) + " " +
                     column(p.date.empty() ? "-" : p.date, 15);
  if (!p.warnings.empty()) line += "  " + joined(p.warnings, "; ");
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string heading() {
  char buf[160];
  std::snprintf(buf, sizeof buf, ROWFORMAT, "page", "pos", "start", "end", "announced", "lines",
                "bad", "share", "res", "coding", "width");
  // The spacing follows row: sender takes 20 columns and a space, date takes 15 and the two spaces
  // before the warnings.
  return std::string(buf) + "sender               date             warnings\n";
}

// An absent value becomes the JSON word null, unquoted, so a program can tell it from text.
std::string json_text_or_null(const std::string& cp437) {
  return cp437.empty() ? "null" : json_string(utf8_of(cp437));
}

std::string json_page(const PageReport& p) {
  std::string w;
  for (const std::string& s : p.warnings) w += (w.empty() ? "" : ",") + json_string(s);
  return "{\"label\":" + json_string(p.label) + ",\"index\":" + std::to_string(p.index) +
         ",\"start\":" + std::to_string(p.start) + ",\"end\":" + std::to_string(p.end) +
         ",\"announced_lines\":" + std::to_string(p.announced) +
         ",\"lines\":" + std::to_string(p.lines) + ",\"bad_lines\":" + std::to_string(p.bad) +
         ",\"bad_percent\":" + std::to_string(p.badshare) +
         ",\"resolution\":" + (p.fine ? "\"fine\"" : "\"normal\"") +
         ",\"coding\":" + json_string(p.coding) + ",\"width\":" + std::to_string(p.width) +
         ",\"sender\":" + json_text_or_null(p.sender) + ",\"date\":" + json_text_or_null(p.date) +
         ",\"date_iso\":" + (p.date_iso.empty() ? "null" : json_string(p.date_iso)) +
         ",\"date_source\":" + (p.date_source.empty() ? "null" : json_string(p.date_source)) +
         ",\"warnings\":[" + w + "]}";
}

}  // namespace

std::string info_table(const FileReport& r, const PageList& chosen) {
  // The count covers all pages of the report, so it can be larger than the number of rows when
  // only some were chosen.
  std::string out = shown(r.path) + ": " + (r.container.empty() ? "-" : r.container) + ", " +
                    std::to_string(r.pages.size()) + (r.pages.size() == 1 ? " page\n" : " pages\n");
  // A file with neither pages nor dropped pages gets its first line alone, without a heading.
  if (r.pages.empty() && r.dropped.empty()) return out;
  out += heading();
  for (const PageReport& p : r.pages)
    if (chosen.wants(p.label)) out += row(p);
  for (const DroppedPage& d : r.dropped)
    out += "  " + d.label + (d.nofax ? " is no fax page and was left out" : " gave no line and was dropped") +
           (d.warning.empty() ? "" : ": " + d.warning) + "\n";
  return out;
}

std::string info_json(const FileReport& r, const PageList& chosen) {
  std::string pages;
  for (const PageReport& p : r.pages)
    if (chosen.wants(p.label)) pages += (pages.empty() ? "" : ",") + json_page(p);
  std::string dropped;
  for (const DroppedPage& d : r.dropped)
    dropped += (dropped.empty() ? "" : ",") + std::string("{\"label\":") + json_string(d.label) +
               ",\"warning\":" + json_string(d.warning) + "}";
  // The closing newline is the only one written here, outside the strings. A failed file still
  // gives a complete document, with its reason under error.
  return "{\"file\":" + json_string(clean_utf8(r.path)) + ",\"container\":" +
         (r.container.empty() ? "null" : json_string(r.container)) + ",\"pages\":[" + pages +
         "],\"dropped\":[" + dropped + "],\"error\":" +
         (r.problem.empty() ? "null" : json_string(clean_utf8(r.problem))) + "}\n";
}

}  // namespace ranfold::exporter
