// Printing: each fax file as one PDF document whose pages are sheets of the
// printer's paper with the fax pages at their true size on them, handed to
// CUPS's lp command on its standard input, never through a shell.
#pragma once
#include <string>
#include <vector>

#include "export/cli.h"
#include "export/pdfout.h"
#include "host/types.h"

namespace ranfold::exporter {

// The paper asked for; else (AUTO) the printer's default media (`printer`
// empty: the default destination's), as CUPS tells it; else the system's;
// A4 when none says or they name another paper.
Paper paper_of(Paper asked, const std::string& printer);
// The paper of a CUPS media name: PWG's (iso_a4_210x297mm,
// na_letter_8.5x11in) or the older ones (A4, Letter); AUTO for any other.
Paper media_paper(const std::string& media);
// The paper of the "media=" option in lpoptions's list of a destination's
// options; AUTO when it names none of the two.
Paper options_paper(const std::string& options);
// The sheet in points.
PageSize sheet_of(Paper p);
// The name CUPS gives the sheet in its media option.
const char* media_of(Paper p);

// The lp command that prints `copies` copies on `printer` (empty: the
// default one) under `title`.
std::vector<std::string> lp_command(const std::string& printer, unsigned copies, Paper paper,
                                    const std::string& title);

// Sends the document to the printer; false with the reason.
bool print_document(const std::vector<Byte>& pdf, const std::vector<std::string>& command, std::string& problem);

}  // namespace ranfold::exporter
