// Several fax files at a time, each group of files that could take the same
// picture names converted one after another by one worker process. What
// each file says is said by this process in the order of the files, exactly
// as one at a time would say it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "export/cli.h"
#include "export/emit.h"
#include "export/output.h"
#include "export/pdfout.h"
#include "export/progress.h"
#include "ocr/ocr.h"

namespace ranfold::exporter {

// What a run of the exporter (or a worker of it) holds while it converts:
// the command line's choices, the outputs, its progress bar, what says its
// messages, its PDF writer and its text recognition (made before the
// workers start, so each worker has its own engine from the start).
struct Run {
  const Options& opt;
  Outputs& outputs;
  ProgressBar& bar;
  Emitter& emit;
  PdfWriter& pdf;
  ocr::Reader& reader;
};

// One file's conversion, as the run does it: true when it converted; the
// pages it gave.
bool convert_file(Run& run, const std::string& path, unsigned& pages);

// True when every file converted.
bool side_by_side(Run& run, const std::vector<std::string>& faxes,
                  const std::vector<unsigned long long>& sizes,
                  const std::vector<std::vector<std::size_t>>& groups, unsigned jobs);

}  // namespace ranfold::exporter
