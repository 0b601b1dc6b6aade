/*
 * Prepares the list of fax files before any is opened. Names can be read from a list, companion
 * records set aside, one run's share picked out, and files grouped by the output name they could
 * share. The functions keep the order of their input and hold no state, and name_groups answers
 * with positions in the list it was given, so that list must not change afterwards.
 */
#include "export/inputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "export/names.h"

namespace ranfold::exporter {
namespace {

// Directory and stem of a path, and its extension, in upper case.
struct NameParts {
  std::string base, ext;
};

NameParts parts_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/fax" has no extension, while
  // "fax.001" splits into FAX and 001.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {upper(path), ""};
  return {upper(path.substr(0, dot)), upper(path.substr(dot + 1))};
}

}  // namespace

bool read_name_list(const std::string& path, bool nul, std::vector<std::string>& names, std::string& problem) {
  bool in = path == "-";
  std::FILE* f = in ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    problem = std::strerror(errno);
    return false;
  }
  char sep = nul ? '\0' : '\n';
  // Declared outside the read loop, so a name that crosses the end of a buffer continues in the
  // next one.
  std::string name;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      if (buf[i] != sep) {
        name += buf[i];
        continue;
      }
      // Blank lines and doubled separators add no name.
      if (!name.empty()) names.push_back(name);
      name.clear();
    }
  }
  bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  int err = errno;
  if (!in) std::fclose(f);
  if (failed) {
    problem = std::strerror(err);
    return false;
  }
  // The last name counts even without a closing separator.
  if (!name.empty()) names.push_back(name);
  return true;
}

std::vector<std::string> faxes_of(const std::vector<std::string>& files, std::vector<Companion>& skipped) {
  // The first file of each stem that is no companion record.
  std::unordered_map<std::string, std::size_t> fax;
  // A full pass comes first so that a .FAX record is recognised even when it stands before its
  // fax. For A.FAX, A.001, A.002 the record is skipped and paired with A.001, because emplace
  // keeps the first entry. A .FAX file with no such partner stays in the list.
  for (std::size_t i = 0; i < files.size(); ++i) {
    NameParts p = parts_of(files[i]);
    if (p.ext != "FAX") fax.emplace(p.base, i);
  }
  std::vector<std::string> out;
  for (const std::string& f : files) {
    NameParts p = parts_of(f);
    auto it = p.ext == "FAX" ? fax.find(p.base) : fax.end();
    if (it == fax.end())
      out.push_back(f);
    else
      skipped.push_back({f, files[it->second]});
  }
  return out;
}

std::vector<std::string> shard_of(const std::vector<std::string>& files, unsigned index, unsigned count) {
  if (count <= 1) return files;
  std::vector<std::string> out;
  // The index counts from 1 and must not be 0, which would wrap around. Share 2 of 3 over seven
  // files takes positions 1 and 4, the second and fifth file.
  for (std::size_t i = index - 1; i < files.size(); i += count) out.push_back(files[i]);
  return out;
}

std::vector<std::vector<std::size_t>> name_groups(const std::vector<std::string>& files,
                                                  const std::string& outdir) {
  std::map<std::string, std::size_t> group_of;
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The viewer's PCX names are in capitals, so stems that differ only in
    // case meet there.
    std::string key = (outdir.empty() ? dir_of(files[i]) : outdir + "/") + '\0' + upper(stem_of(files[i]));
    // The size is the position a new group will get; for a known key emplace changes nothing and
    // gives the existing entry.
    auto [it, fresh] = group_of.emplace(key, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

}  // namespace ranfold::exporter
