/*
 * A fixed table ties each format to its names and naming functions; one lookup goes by text, the
 * other by enum value.
 */
#include "export/formats.h"

#include "export/names.h"

namespace ranfold::exporter {
namespace {

std::string png_name(const std::string& dir, const std::string& faxpath, const std::string& label) {
  return page_picture_name(dir, faxpath, label, "png");
}

std::string pbm_name(const std::string& dir, const std::string& faxpath, const std::string& label) {
  return page_picture_name(dir, faxpath, label, "pbm");
}

// Each row sets exactly one of docname and pagename; Converter::one_file tells the two kinds apart
// by docname alone.
const FormatEntry formats[] = {
    {Format::PNG, "png", nullptr, false, nullptr, png_name},
    {Format::TIFF, "tiff", "tif", false, tiff_name, nullptr},
    {Format::PBM, "pbm", nullptr, false, nullptr, pbm_name},
    {Format::PCX, "pcx", nullptr, false, nullptr, pcx_name},
    {Format::PDF, "pdf", nullptr, false, pdf_name, nullptr},
    {Format::TXT, "txt", nullptr, true, txt_name, nullptr},
};

}  // namespace

const FormatEntry* find_format(std::string_view name) {
  for (const FormatEntry& f : formats)
    if (name == f.name || (f.alias != nullptr && name == f.alias)) return &f;
  return nullptr;
}

const FormatEntry& format_entry(Format f) {
  for (const FormatEntry& e : formats)
    if (e.format == f) return e;
  // A value without a row gets the PNG row, so there is an entry to refer to in every case.
  return formats[0];
}

}  // namespace ranfold::exporter
