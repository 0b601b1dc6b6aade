// The progress bar on standard error: pages done, of how many. Shown only
// when standard error is a terminal and the run has lasted a moment, so
// short runs and redirected output stay clean.
#pragma once
#include <string>

namespace ranfold::exporter {

// One line of the bar, `width` characters of bar between brackets.
std::string progress_line(unsigned done, unsigned total, int width);

namespace progress {

void enable(bool on);
void set_total(unsigned total);
void page_done();
// Called often; redraws when it is due.
void tick();
// Removes the bar before anything else is written to the terminal.
void clear();

}  // namespace progress
}  // namespace ranfold::exporter
