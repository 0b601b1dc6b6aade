// The bad inputs of the table, built in code: fax files of every kind with
// the fields the viewer must survive, language files, companion records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fixture/containers.h"

namespace ranfold::badinput {

using fixture::Bytes;

// A short page of text, coded; `n` varies it.
Bytes page(int n = 1);
// The same page as bare stream with its end-of-page marker.
Bytes stream(int pages = 1);

// The language file beside the programs, as texts (the two bytes after the
// last text are kept apart).
struct Language {
  std::vector<std::string> texts;
  std::string tail;
  Bytes bytes() const;
};
Language language();

// A TIFF-F file of one page whose directory the caller changes.
Bytes tiff(const std::vector<fixture::TiffEntry>& entries, const fixture::TiffOptions& o = {});
std::vector<fixture::TiffEntry> entries_with(std::uint16_t tag, const fixture::TiffEntry& e);

// A companion record (502 bytes) with sender and telephone.
Bytes companion(const std::string& from, const std::string& phone);

// Coded lines from bit strings, and raw patterns.
Bytes bits(const std::string& b);

}  // namespace ranfold::badinput
