// The output formats, one entry each: the names -f takes, whether a fax
// becomes one file or one file a page, how the files are named, and whether
// the format is the pages' text. A new format is one entry here and its
// writer in the converter.
#pragma once
#include <string>
#include <string_view>

#include "export/cli.h"

namespace ranfold::exporter {

struct FormatEntry {
  Format format;
  const char* name;   // as -f takes it and messages say it
  const char* alias;  // another name -f takes, or nullptr
  bool text;          // the pages' recognised text, not their pictures
  // One file for the whole fax: its name. Null for one file a page.
  std::string (*docname)(const std::string& dir, const std::string& faxpath);
  // One file a page: its name from the page's label.
  std::string (*pagename)(const std::string& dir, const std::string& faxpath, const std::string& label);
};

// Null for a name no format has.
const FormatEntry* find_format(std::string_view name);
const FormatEntry& format_entry(Format f);

}  // namespace ranfold::exporter
