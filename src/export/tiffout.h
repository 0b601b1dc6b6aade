// One multi-page TIFF through libtiff, built in memory: every page coded in
// Group 4 (T.6), first bit in the most significant position (FillOrder 1),
// 0 white (MinIsWhite), with its resolution, number, sender and date.
// libtiff is in the module ranfold-tiff (src/export/tiffmodule.cpp), loaded
// only by the runs that write TIFF files (or read pages that need it); its
// entry point "ranfold_new_tiff" has the type NewTiff.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

struct PageTags {
  std::string documentname;  // the sender; empty: none
  std::string datetime;      // "YYYY:MM:DD HH:MM:SS"; empty: none
};

class TiffDoc {
 public:
  virtual ~TiffDoc() = default;
  virtual bool add_page(const Picture& pic, const PageTags& tags, std::string& problem) = 0;
  virtual int pages() const = 0;
  // Closes the file and numbers its pages "k of n"; the bytes go to `out`.
  virtual bool finish(std::vector<Byte>& out, std::string& problem) = 0;
};

using NewTiff = TiffDoc* (*)();

// A new document; null with the reason when the module cannot be loaded or
// the document cannot be started.
std::unique_ptr<TiffDoc> new_tiff_doc(std::string& problem);

// The fax's date text "05-Mar-97 14:30" as TIFF writes dates,
// "1997:03:05 14:30:00"; empty when it is not in that form.
std::string tiff_datetime(const std::string& faxdate);
// The same in ISO 8601, "1997-03-05T14:30:00"; empty when it is not in that form.
std::string iso_datetime(const std::string& faxdate);
// A DOS packed date and time (date word high, time word low) in ISO 8601.
std::string iso_of_dos(DWord packed);

}  // namespace ranfold::exporter
