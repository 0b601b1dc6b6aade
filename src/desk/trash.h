// Moving a fax out of its folder and back: into a subfolder, or into the
// desktop's trash as file managers do (the freedesktop trash: the file in
// Trash/files, a record of where it was in Trash/info), each move undone by
// the move back.
#pragma once
#include <string>

namespace ranfold::desk {

// Where a file went and where it came from; `info` is the trash's record
// of it (empty for a move to a subfolder).
struct Moved {
  std::string from, to, info;
};

// Moves `path` into the user's trash (`trash`: the trash folder, as
// trashfolder() gives it). False with `problem` when it cannot: a trash on
// another file system is not used (the file stays where it is).
bool totrash(const std::string& path, const std::string& trash, Moved& done, std::string& problem);
// Moves `path` into the folder `into`, under its own name; a name taken
// there is not replaced.
bool tofolder(const std::string& path, const std::string& into, Moved& done, std::string& problem);
// Puts the file back where it was; its trash record goes.
bool moveback(const Moved& m, std::string& problem);
// The home trash: $XDG_DATA_HOME/Trash, made with its two folders when
// missing; empty when there is none.
std::string trashfolder();
// The path as a trash record writes it: bytes outside the unreserved set
// and "/" as %XX.
std::string pathurl(const std::string& path);

}  // namespace ranfold::desk
