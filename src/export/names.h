// Where each picture goes: PNG and PBM as NAME-LABEL.png (FAX.001, page 2B:
// FAX-2B.png), TIFF as one NAME.tif, PDF as one NAME.pdf, the text as one NAME.txt, PCX as the viewer names its pictures
// (FAX.P2B), each in the output directory or beside the fax file.
#pragma once
#include <string>

namespace ranfold::exporter {

// The fax file's name without directory and extension ("FAX" of
// "in/FAX.001"); the whole name when that would leave nothing.
std::string stem_of(const std::string& path);
// The name without its directory ("FAX.001" of "in/FAX.001").
std::string file_name_of(const std::string& path);
// The text with the ASCII letters in capitals, as the viewer holds file names.
std::string upper(std::string s);
// The directory part, with its final slash ("in/" of "in/FAX.001"), or "".
std::string dir_of(const std::string& path);

std::string page_picture_name(const std::string& dir, const std::string& faxpath,
                              const std::string& label, const char* ext);
std::string tiff_name(const std::string& dir, const std::string& faxpath);
std::string pdf_name(const std::string& dir, const std::string& faxpath);
// The text of all pages, NAME.txt, the pages apart by form feeds.
std::string txt_name(const std::string& dir, const std::string& faxpath);
// The viewer's name for a page's PCX picture: the fax file's name in
// capitals, its extension ".PCX" with the tail replaced by the label
// (7: .P7, 7B: .P7B, 12: .12, 123: .123).
std::string pcx_name(const std::string& dir, const std::string& faxpath, const std::string& label);

}  // namespace ranfold::exporter
