/*
 * Moves faxes to the trash or another folder and back by renaming. totrash and tofolder fill a
 * Moved with the old path, the new path and the trash record, if one was made, and moveback needs
 * just that to undo the move. Failures return false with the reason in `problem`.
 */
#include "desk/trash.h"

#include <cstdio>

#include "host/file.h"
#include "host/folder.h"

namespace ranfold::desk {
namespace {

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Directories count too, since they also take up a name.
bool exists(const std::string& path) {
  host::FolderFile f;
  return host::folder_file(path, f) || host::is_directory(path.c_str());
}

std::string why(const char* what, const std::string& path) { return std::string(what) + " " + path; }

}  // namespace

// Works byte by byte and keeps '/': "a b" becomes "a%20b", as 0x20 splits into the digits 2 and 0.
std::string pathurl(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                 c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string trashfolder() {
  std::string data = host::data_home();
  if (data.empty()) return "";
  std::string trash = data + "/Trash";
  // Either folder failing gives an empty path, which totrash reports as no trash folder.
  if (host::make_directory((trash + "/files").c_str()) != 0 || host::make_directory((trash + "/info").c_str()) != 0) return "";
  return trash;
}

// The record is made first, under a name no other record has (made so that
// it fails when taken), and so reserves the name in Trash/files too.
bool totrash(const std::string& path, const std::string& trash, Moved& done, std::string& problem) {
  if (trash.empty()) {
    problem = "there is no trash folder";
    return false;
  }
  std::string name = base_name(path);
  std::string text = "[Trash Info]\nPath=" + pathurl(path) + "\nDeletionDate=" + host::iso_time(host::time_now()) + "\n";
  for (int n = 1; n < 1000; ++n) {
    // "scan.fax" is tried first, then "scan.fax.2", up to "scan.fax.999".
    std::string as = n == 1 ? name : name + "." + std::to_string(n);
    std::string info = trash + "/info/" + as + ".trashinfo";
    std::string to = trash + "/files/" + as;
    if (exists(to) || !host::create_new_file(info, text)) continue;
    if (host::rename(path.c_str(), to.c_str()) != 0) {
      // The file stayed where it was, so its record must not remain.
      host::remove(info.c_str());
      problem = why("cannot move to the trash (it may be on another file system):", path);
      return false;
    }
    done = Moved{path, to, info};
    return true;
  }
  problem = why("no free name in the trash for", path);
  return false;
}

bool tofolder(const std::string& path, const std::string& into, Moved& done, std::string& problem) {
  std::string to = into + "/" + base_name(path);
  // Checked first because a POSIX rename replaces an existing file without asking.
  if (exists(to)) {
    problem = why("a file of that name is there already:", to);
    return false;
  }
  if (host::rename(path.c_str(), to.c_str()) != 0) {
    problem = why("cannot move", path);
    return false;
  }
  // The empty record path tells moveback that there is none to remove.
  done = Moved{path, to, ""};
  return true;
}

bool moveback(const Moved& m, std::string& problem) {
  if (exists(m.from)) {
    problem = why("a file of that name is there again:", m.from);
    return false;
  }
  if (host::rename(m.to.c_str(), m.from.c_str()) != 0) {
    problem = why("cannot move back", m.to);
    return false;
  }
  // Removed only once the file is back, so a failed move keeps its record.
  if (!m.info.empty()) host::remove(m.info.c_str());
  return true;
}

}  // namespace ranfold::desk
