/*
 * Settles which files a run converts and which of them must stay in sequence. The functions share
 * no state: read_name_list appends to the caller's list, and the others build new lists that keep
 * the order given. name_groups returns positions, not names, so its result holds only for the very
 * list it was given.
 */
#include "export/inputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "export/names.h"
#include "host/file.h"

namespace ranfold::exporter {
namespace {

// Directory and stem of a path, and its extension, in upper case.
struct NameParts {
  std::string base, ext;
};

NameParts parts_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so "a.b/fax" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {upper(path), ""};
  return {upper(path.substr(0, dot)), upper(path.substr(dot + 1))};
}

}  // namespace

namespace {

// The names of a list as they come, and what makes it no list of names.
class NameReader {
 public:
  NameReader(bool nul, std::vector<std::string>& names) : sep_(nul ? '\0' : '\n'), names_(names) {}

  // False, with the reason, once the bytes cannot be a list of names.
  bool take(char c, std::string& problem) {
    // This comes before the NUL check because with nul set the separator is itself a NUL byte.
    if (c == sep_) return end(problem);
    if (c == '\0') {
      problem = "a name in it holds a NUL byte (a list of such names needs --null)";
      return false;
    }
    name_ += c;
    empty_ = 0;
    // The longest name accepted has MAXPATH - 1 bytes.
    if (name_.size() < static_cast<std::size_t>(host::MAXPATH)) return true;
    problem = "a name in it is longer than " + std::to_string(host::MAXPATH - 1) + " bytes; is it a list of names?";
    return false;
  }
  bool end(std::string& problem) {
    // A list written on another system ends its lines in CR LF.
    if (sep_ == '\n' && !name_.empty() && name_.back() == '\r') name_.pop_back();
    if (!name_.empty()) {
      names_.push_back(name_);
      name_.clear();
      return true;
    }
    if (++empty_ < static_cast<std::size_t>(host::MAXPATH)) return true;
    problem = "it gives nothing but empty names; is it a list of names?";
    return false;
  }

 private:
  char sep_;
  std::vector<std::string>& names_;
  std::string name_;
  std::size_t empty_ = 0;  // empty names in a row
};

}  // namespace

bool read_name_list(const std::string& path, bool nul, std::vector<std::string>& names, std::string& problem) {
  bool in = path == "-";
  std::FILE* f = in ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    problem = std::strerror(errno);
    return false;
  }
  NameReader reader(nul, names);
  bool good = true;
  char buf[65536];
  std::size_t n;
  while (good && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
    for (std::size_t i = 0; good && i < n; ++i) good = reader.take(buf[i], problem);
  bool failed = good && std::ferror(f) != 0;
  // errno is saved here because fclose may change it.
  int err = errno;
  if (!in) std::fclose(f);
  if (failed) problem = std::strerror(err);
  // The last name may lack a separator, so end is called once more, but only after a clean read.
  // On failure, names keeps what was read up to then.
  return good && !failed && reader.end(problem);
}

std::vector<std::string> once(const std::vector<std::string>& files, std::vector<Repeat>& repeats) {
  std::map<std::pair<unsigned long long, unsigned long long>, std::string> by_identity;
  std::map<std::string, bool> named;
  std::vector<std::string> out;
  for (const std::string& f : files) {
    unsigned long long dev = 0, ino = 0;
    // The name is looked up first, which spares a known name the call to file_identity. For a,
    // then b linked to a, then a again, only the first a is kept and both repeats point to a. A
    // file whose identity cannot be had is judged by its name alone.
    std::string first = named.count(f) != 0 ? f : "";
    if (first.empty() && host::file_identity(f.c_str(), &dev, &ino)) {
      auto [it, fresh] = by_identity.emplace(std::make_pair(dev, ino), f);
      if (!fresh) first = it->second;
    }
    named[f] = true;
    if (first.empty())
      out.push_back(f);
    else
      repeats.push_back({f, first});
  }
  return out;
}

std::vector<std::string> faxes_of(const std::vector<std::string>& files, std::vector<Companion>& skipped) {
  // The first file of each stem that is no companion record.
  std::unordered_map<std::string, std::size_t> fax;
  // This needs its own pass, since a record can stand before its fax in the list.
  for (std::size_t i = 0; i < files.size(); ++i) {
    NameParts p = parts_of(files[i]);
    if (p.ext != "FAX") fax.emplace(p.base, i);
  }
  std::vector<std::string> out;
  for (const std::string& f : files) {
    NameParts p = parts_of(f);
    // A record without a fax of the same stem stays in the list like any other file.
    auto it = p.ext == "FAX" ? fax.find(p.base) : fax.end();
    if (it == fax.end())
      out.push_back(f);
    else
      skipped.push_back({f, files[it->second]});
  }
  return out;
}

std::vector<std::string> shard_of(const std::vector<std::string>& files, unsigned index, unsigned count) {
  // This also catches a count of 0, with which the loop below would never advance.
  if (count <= 1) return files;
  std::vector<std::string> out;
  // index counts from 1, and 0 would wrap around. Of 7 files, share 2 of 3 gets positions 1 and 4.
  for (std::size_t i = index - 1; i < files.size(); i += count) out.push_back(files[i]);
  return out;
}

std::vector<std::vector<std::size_t>> name_groups(const std::vector<std::string>& files,
                                                  const std::string& outdir) {
  // With an outdir only the stem separates the keys; without one the file's own directory counts
  // too. The NUL between the two parts cannot occur in a path, so different pairs cannot run
  // together into one key.
  std::map<std::string, std::size_t> group_of;
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The viewer's PCX names are in capitals, so stems that differ only in
    // case meet there.
    std::string key = (outdir.empty() ? dir_of(files[i]) : outdir + "/") + '\0' + upper(stem_of(files[i]));
    // groups.size() is the position a new group will take, and it is ignored when the key is
    // known. Keys K, L, K give the groups {0, 2} and {1}.
    auto [it, fresh] = group_of.emplace(key, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

}  // namespace ranfold::exporter
