// The page list of --info: a table for people, or one JSON document per file
// for programs. The JSON fields are documented in the README.
#pragma once
#include <map>
#include <string>

#include "export/pagelist.h"
#include "export/walk.h"
#include "ocr/ocr.h"

namespace ranfold::exporter {

std::string info_table(const FileReport& r, const PageList& chosen);
// The recognised text of pages, by label.
using PageTexts = std::map<std::string, ocr::PageText>;
// With `texts`, each page listed has its "text" and its "confidence".
std::string info_json(const FileReport& r, const PageList& chosen, const PageTexts* texts = nullptr);

}  // namespace ranfold::exporter
