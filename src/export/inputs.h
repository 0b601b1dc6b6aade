// The fax files of a run: those named on the command line and in a list
// file, without the companion records of faxes among them, the share of
// this machine when the list is split among several, and the groups of
// files whose pictures could take the same names, which must be converted
// one after another in the order given.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ranfold::exporter {

// The names in a list: one a line (a line may end in CR LF), or separated
// by NUL bytes; empty names are skipped. `path` "-" reads standard input.
// False with the reason when the list cannot be read, or when it is no list
// of names: a name longer than a path can be, a NUL byte in a list of lines,
// or nothing but empty names for longer than a path can be (such as
// /dev/zero gives).
bool read_name_list(const std::string& path, bool nul, std::vector<std::string>& names, std::string& problem);

// A Korvel fax's companion record (FAX.FAX beside FAX.K01, as "dir/*" gives
// them) is no fax of its own. `skipped` gets each record left out, with its
// fax.
struct Companion {
  std::string record, fax;
};
std::vector<std::string> faxes_of(const std::vector<std::string>& files, std::vector<Companion>& skipped);

// A fax named again, by the same name or by another one of the same file
// (device and inode), is converted once, under the name it came first by;
// `repeats` gets each name left out, with that first name.
struct Repeat {
  std::string again, first;
};
std::vector<std::string> once(const std::vector<std::string>& files, std::vector<Repeat>& repeats);

// Every `count`-th file from the `index`-th on (1 to count): one machine's
// share of a list that several convert.
std::vector<std::string> shard_of(const std::vector<std::string>& files, unsigned index, unsigned count);

// The files, by position, in groups: files whose pictures land in one
// directory under one stem are in one group, in their order.
std::vector<std::vector<std::size_t>> name_groups(const std::vector<std::string>& files,
                                                  const std::string& outdir);

}  // namespace ranfold::exporter
