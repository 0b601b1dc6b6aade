/*
 * Works out output paths from a fax file's path. Each builder takes its folder from where, which
 * falls back to the fax file's own, and lets joined add a slash if one is missing. The splitting
 * is left to host::fnsplit, reached through Parts, so stem and directory come from the same cut.
 */
#include "export/names.h"

#include <vector>

#include "host/file.h"
#include "pcx/fax2pcx.h"

namespace ranfold::exporter {
namespace {

struct Parts {
  std::vector<char> drive = std::vector<char>(host::MAXDRIVE);
  std::vector<char> dir = std::vector<char>(host::MAXDIR);
  std::vector<char> name = std::vector<char>(host::MAXFILE);
  std::vector<char> ext = std::vector<char>(host::MAXEXT);

  explicit Parts(const std::string& path) {
    host::fnsplit(path.c_str(), drive.data(), dir.data(), name.data(), ext.data());
  }
};

std::string joined(const std::string& dir, const std::string& file) {
  if (dir.empty() || dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

std::string where(const std::string& dir, const std::string& faxpath) {
  return dir.empty() ? dir_of(faxpath) : dir;
}

}  // namespace

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Drops as many characters as dir_of returns, so drive and directory together must be the exact
// front of the path: for "in/FAX.001" three go and "FAX.001" stays.
std::string file_name_of(const std::string& path) { return path.substr(dir_of(path).size()); }

std::string stem_of(const std::string& path) {
  Parts p(path);
  std::string name = p.name.data();
  // With an empty name only the extension is left: a path split into "" and ".fax" has the stem
  // ".fax" and the TIFF name ".fax.tif".
  return name.empty() ? std::string(p.name.data()) + p.ext.data() : name;
}

std::string dir_of(const std::string& path) {
  Parts p(path);
  return std::string(p.drive.data()) + p.dir.data();
}

std::string page_picture_name(const std::string& dir, const std::string& faxpath,
                              const std::string& label, const char* ext) {
  return joined(where(dir, faxpath), stem_of(faxpath) + "-" + label + "." + ext);
}

std::string tiff_name(const std::string& dir, const std::string& faxpath) {
  return joined(where(dir, faxpath), stem_of(faxpath) + ".tif");
}

std::string pdf_name(const std::string& dir, const std::string& faxpath) {
  return joined(where(dir, faxpath), stem_of(faxpath) + ".pdf");
}

std::string txt_name(const std::string& dir, const std::string& faxpath) {
  return joined(where(dir, faxpath), stem_of(faxpath) + ".txt");
}

std::string pcx_name(const std::string& dir, const std::string& faxpath, const std::string& label) {
  // The viewer's own rule for the extension, so both name a page alike.
  std::vector<char> ext(label.size() + 5);
  // pcxcase is given the extension that pcxext has put into the buffer, so it comes second.
  pcxext(label.c_str(), ext.data());
  pcxcase(faxpath.c_str(), ext.data());
  return joined(where(dir, faxpath), std::string(Parts(faxpath).name.data()) + ext.data());
}

}  // namespace ranfold::exporter
