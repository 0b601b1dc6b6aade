/*
 * Writes output files through temporary ones and remembers what the run has read and written.
 * begin makes the temporary file and notes both names, end closes it and renames or removes it,
 * and commit wraps the two around a write loop. One object handles one file at a time, since
 * final_ and temp_ are single fields. may_write is a question of its own that begin and commit do
 * not ask, so it has to come before them.
 */
#include "export/output.h"

#include "export/names.h"
#include "host/file.h"

namespace ranfold::exporter {

std::string system_reason() { return host::strerror(host::error_number()); }

bool Outputs::identity(const std::string& path, Id& id) const {
  return host::file_identity(path.c_str(), &id.first, &id.second);
}

bool Outputs::place(const std::string& path, Place& p) const {
  std::string dir = dir_of(path);
  p.second = file_name_of(path);
  return identity(dir.empty() ? "." : dir, p.first);
}

void Outputs::add_input(const std::string& path) {
  Id id;
  if (identity(path, id)) inputs_.insert(id);
}

bool Outputs::may_write(const std::string& name, std::string& problem) const {
  Id id;
  bool exists = identity(name, id);
  if (exists && inputs_.count(id) != 0) {
    problem = name + " is one of the fax files being converted; it is not replaced";
    return false;
  }
  Place where;
  // The name as given is compared first, then the folder's identity with the file name, which also
  // matches "out/FAX.tif" with "./out/FAX.tif". While the folder cannot be identified, only the
  // name as given counts.
  if (written_names_.count(name) != 0 || (place(name, where) && written_.count(where) != 0)) {
    // Two faxes of one stem meet in one folder, their own or that of -o:
    // only runs into different folders keep them apart.
    problem = name + " was already written in this run from another fax file; convert them in separate runs "
                     "with different -o folders";
    return false;
  }
  return true;
}

File Outputs::begin(const std::string& name, std::string& problem) {
  if (!outdir_.empty() && !host::is_directory(outdir_.c_str()) && host::make_directory(outdir_.c_str()) != 0) {
    problem = "cannot create the directory " + outdir_ + ": " + system_reason();
    return -1;
  }
  std::vector<char> tmp(host::MAXPATH);
  File f = host::create_temp_beside(name.c_str(), tmp.data());
  if (f < 0) {
    problem = "cannot create a file beside " + name + ": " + system_reason();
    return -1;
  }
  final_ = name;
  temp_ = tmp.data();
  return f;
}

bool Outputs::end(File f, bool complete, std::string& problem) {
  bool closed = f < 0 || host::close(f) == 0;
  if (complete && !closed) problem = "cannot write " + final_ + ": " + system_reason();
  bool ok = complete && closed;
  if (ok && host::rename(temp_.c_str(), final_.c_str()) != 0) {
    problem = "cannot rename " + temp_ + " to " + final_ + ": " + system_reason();
    ok = false;
  }
  if (!ok) host::remove(temp_.c_str());
  host::remove_on_interrupt(nullptr);
  if (ok) {
    Place where;
    if (place(final_, where)) written_.insert(where);
    written_names_.insert(final_);
  }
  return ok;
}

bool Outputs::commit(const std::string& name, const Byte* bytes, std::size_t size, std::string& problem) {
  File f = begin(name, problem);
  if (f < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < size;) {
    // At most 1 MiB goes out per call: 2.5 MiB is written as 1, 1 and 0.5. A short write counts as
    // a failure and ends the loop.
    unsigned n = static_cast<unsigned>(std::min<std::size_t>(size - at, 1u << 20));
    ok = host::write(f, bytes + at, n) == static_cast<long>(n);
    at += n;
  }
  // The reason is read before end runs, because closing and removing could change the error
  // number. The message from end is used only when all the writing succeeded.
  if (!ok) problem = "cannot write " + name + ": " + system_reason();
  std::string closing;
  bool done = end(f, ok, closing);
  if (ok && !done) problem = closing;
  return done;
}

}  // namespace ranfold::exporter
