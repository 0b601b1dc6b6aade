/*
 * Renders the report of one file as an aligned table or as a JSON object. Both take the same
 * report and page choice; the choice filters the pages, while notes and dropped pages are listed
 * whatever was chosen. The JSON is built from the inside out: values are encoded first, then
 * member and json_array add the punctuation around them and escape nothing themselves. Both return
 * the finished string and leave the writing to the caller.
 */
#include "export/info.h"

#include <cstdio>

#include "export/text.h"

namespace ranfold::exporter {
namespace {

std::string joined(const std::vector<std::string>& v, const char* sep) {
  // A separator is added only once out holds something, so empty items at the front leave none
  // behind.
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : sep) + s;
  return out;
}

// Padded in code page 437, where every byte is one character, before it
// becomes UTF-8, so the columns stay straight.
std::string column(const std::string& cp437, std::size_t width) {
  // The cut too must come before the conversion: afterwards a character can take several bytes,
  // and a cut at width could split one.
  std::string s = cp437.substr(0, width);
  s.resize(width, ' ');
  return utf8_of(s);
}

// One format for the heading and the rows, so the columns always agree.
constexpr char ROWFORMAT[] = "  %-5s %4s %10s %10s %9s %6s %6s %5s  %-6s %-8s %5s %6s  ";

std::string row(const PageReport& p) {
  char nums[160];
  std::string share = std::to_string(p.badshare) + "%";
  // The widths in ROWFORMAT are minimums: a full row takes 96 characters, and a longer value
  // pushes the rest of its row to the right. snprintf cuts the row at 159 characters instead of
  // overrunning nums.
  std::snprintf(nums, sizeof nums, ROWFORMAT, p.label.c_str(), std::to_string(p.index).c_str(),
                std::to_string(p.start).c_str(), std::to_string(p.end).c_str(),
                std::to_string(p.announced).c_str(), std::to_string(p.lines).c_str(),
                std::to_string(p.bad).c_str(), share.c_str(), p.fine ? "fine" : "normal", p.coding.c_str(),
                std::to_string(p.width).c_str(), std::to_string(p.orientation).c_str());
  std::string line = nums + column(p.sender.empty() ? "-" : p.sender, 20) + " " +
                     column(p.date.empty() ? "-" : p.date, 15);
  // The warnings come last because their length has no limit; without them, the padding of the
  // date is trimmed off below.
  if (!p.warnings.empty()) line += "  " + joined(p.warnings, "; ");
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string heading() {
  char buf[160];
  std::snprintf(buf, sizeof buf, ROWFORMAT, "page", "pos", "start", "end", "announced", "lines",
                "bad", "share", "res", "coding", "width", "orient");
  // These gaps follow the widths used in row: sender has 20 and a space, date has 15 and two
  // spaces. A change there must be made here as well.
  return std::string(buf) + "sender               date             warnings\n";
}

std::string json_text_or_null(const std::string& cp437) {
  return cp437.empty() ? "null" : json_string(utf8_of(cp437));
}

// Appends "name":value to the members of a JSON object being written.
// Built up with appends: GCC 12 at -O3 mistakes the insert at the front
// that a chain of + on a temporary makes for an overlapping copy.
void member(std::string& out, const char* name, const std::string& value) {
  // The last character tells whether a comma is due, so out must already begin with "{". The name
  // is not escaped and the value must be finished JSON: from "{", label with "1" in quotes gives
  // {"label":"1", and the next member starts with a comma.
  out += out.back() == '{' ? "\"" : ",\"";
  out += name;
  out += "\":";
  out += value;
}

std::string null_or(const std::string& text) { return text.empty() ? "null" : json_string(text); }

std::string json_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) {
    // The opening bracket is already in out, so a size above 1 means an item came before. An empty
    // list gives [].
    if (out.size() > 1) out += ',';
    out += item;
  }
  return out + "]";
}

std::string json_page(const PageReport& p, const PageTexts* texts) {
  std::vector<std::string> warnings;
  for (const std::string& s : p.warnings) warnings.push_back(json_string(s));
  std::string out = "{";
  member(out, "label", json_string(p.label));
  member(out, "index", std::to_string(p.index));
  member(out, "start", std::to_string(p.start));
  member(out, "end", std::to_string(p.end));
  member(out, "announced_lines", std::to_string(p.announced));
  member(out, "lines", std::to_string(p.lines));
  member(out, "bad_lines", std::to_string(p.bad));
  member(out, "bad_percent", std::to_string(p.badshare));
  // This value skips json_string, so the literals carry their own quotes.
  member(out, "resolution", p.fine ? "\"fine\"" : "\"normal\"");
  member(out, "coding", json_string(p.coding));
  member(out, "width", std::to_string(p.width));
  member(out, "orientation", std::to_string(p.orientation));
  member(out, "sender", json_text_or_null(p.sender));
  member(out, "date", json_text_or_null(p.date));
  member(out, "date_iso", null_or(p.date_iso));
  member(out, "date_source", null_or(p.date_source));
  member(out, "warnings", json_array(warnings));
  if (texts != nullptr) {
    // Without texts both members are absent; with texts, a page that has no entry gets null for
    // both, so the two cases can be told apart.
    auto t = texts->find(p.label);
    bool read = t != texts->end();
    member(out, "text", read ? json_string(clean_utf8(t->second.text)) : "null");
    member(out, "confidence", read ? std::to_string(t->second.confidence) : "null");
  }
  return out + "}";
}

std::string json_dropped(const DroppedPage& d) {
  std::string out = "{";
  member(out, "label", json_string(d.label));
  member(out, "warning", json_string(d.warning));
  return out + "}";
}

}  // namespace

std::string info_table(const FileReport& r, const PageList& chosen) {
  // The count covers all pages of the report, so it can be higher than the number of rows when
  // only some were chosen.
  std::string out = shown(r.path) + ": " + (r.container.empty() ? "-" : r.container) + ", " +
                    std::to_string(r.pages.size()) + (r.pages.size() == 1 ? " page\n" : " pages\n");
  for (const std::string& n : r.notes) out += "  note: " + n + "\n";
  // With neither pages nor dropped pages there is nothing to put under a heading. Pages that exist
  // but were not chosen still leave the heading.
  if (r.pages.empty() && r.dropped.empty()) return out;
  out += heading();
  for (const PageReport& p : r.pages)
    if (chosen.wants(p.label)) out += row(p);
  for (const DroppedPage& d : r.dropped)
    out += "  " + d.label + (d.nofax ? " is no fax page and was left out" : " gave no line and was dropped") +
           (d.warning.empty() ? "" : ": " + d.warning) + "\n";
  return out;
}

std::string info_json(const FileReport& r, const PageList& chosen, const PageTexts* texts) {
  std::vector<std::string> pages, dropped;
  for (const PageReport& p : r.pages)
    if (chosen.wants(p.label)) pages.push_back(json_page(p, texts));
  for (const DroppedPage& d : r.dropped) dropped.push_back(json_dropped(d));
  std::string out = "{";
  // A path can hold any bytes, while JSON has to be UTF-8.
  member(out, "file", json_string(clean_utf8(r.path)));
  member(out, "container", null_or(r.container));
  member(out, "pages", json_array(pages));
  member(out, "dropped", json_array(dropped));
  std::vector<std::string> notes;
  for (const std::string& n : r.notes) notes.push_back(json_string(n));
  member(out, "notes", json_array(notes));
  // A file with a problem still gets all six members, so a reader finds the same fields either
  // way.
  member(out, "error", r.problem.empty() ? "null" : json_string(clean_utf8(r.problem)));
  return out + "}\n";
}

}  // namespace ranfold::exporter
