// Several fax files at a time, each group of files that could take the same
// picture names converted one after another by one worker process (the
// options, the walk and the picture writers keep their state in globals, so
// each worker is a process of its own). What each file says is said by this process in the order of the
// files, exactly as one at a time would say it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "export/cli.h"
#include "export/output.h"

namespace ranfold::exporter {

// One file's conversion, as the run does it: true when it converted; the
// pages it gave.
bool convert_file(const Options& opt, Outputs& outputs, const std::string& path, unsigned& pages);

// True when every file converted.
bool side_by_side(const Options& opt, Outputs& outputs, const std::vector<std::string>& faxes,
                  const std::vector<unsigned long long>& sizes,
                  const std::vector<std::vector<std::size_t>>& groups, unsigned jobs);

}  // namespace ranfold::exporter
