// The open fax handed to other programs: printed through CUPS (Ctrl+P in
// the page view) and mailed as PDF by the desktop's mail program (Ctrl+E).
// The pages are made by the exporter, the program beside the viewer, which
// reads the file as the viewer does; no shell is ever between.
#pragma once
#include <string>
#include <vector>

namespace ranfold {

// The commands PRINT and MAIL.
void printfax();
void mailfax();

// The exporter beside the running viewer (in the build tree and where both
// are installed alike).
std::string exporterpath();
// The exporter's options that read and show the pages as the viewer's
// options do: bit order, coding and width of bare streams, Orientation,
// black and white, damaged lines.
std::vector<std::string> readingoptions();
// Runs the exporter with `args`; true when it succeeded, else false with
// its own words (or why it could not run) in `said`; `said` also holds
// what it wrote when it succeeded.
bool runexporter(const std::vector<std::string>& args, std::string& said);
// The first line of `text` that starts with `start` (empty: any line that
// is not blank), else its last line that is not blank: the reason a
// program gave for failing.
std::string reasonin(const std::string& text, const std::string& start);
// Why the exporter failed, in the words of lp when lp failed, else in its
// own without its name and the file's.
std::string exporterreason(const std::string& said);

}  // namespace ranfold
