// The page list of --info: a table for people, or one JSON document per file
// for programs. The JSON fields are documented in the README.
#pragma once
#include <string>

#include "export/pagelist.h"
#include "export/walk.h"

namespace ranfold::exporter {

std::string info_table(const FileReport& r, const PageList& chosen);
std::string info_json(const FileReport& r, const PageList& chosen);

}  // namespace ranfold::exporter
