// One multi-page TIFF through libtiff, built in memory: every page coded in
// Group 4 (T.6), first bit in the most significant position (FillOrder 1),
// 0 white (MinIsWhite), with its resolution, number, sender and date.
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
  TiffDoc();
  ~TiffDoc();
  TiffDoc(const TiffDoc&) = delete;
  TiffDoc& operator=(const TiffDoc&) = delete;

  bool add_page(const Picture& pic, const PageTags& tags, std::string& problem);
  int pages() const { return pages_; }
  // Closes the file and numbers its pages "k of n"; the bytes go to `out`.
  bool finish(std::vector<Byte>& out, std::string& problem);

  struct Stream;

 private:
  std::unique_ptr<Stream> stream_;
  std::vector<Byte> coded_;  // the page being written, kept for its memory
  std::string error_;        // libtiff's last message for this document
  void* tif_ = nullptr;
  int pages_ = 0;
};

// The fax's date text "05-Mar-97 14:30" as TIFF writes dates,
// "1997:03:05 14:30:00"; empty when it is not in that form.
std::string tiff_datetime(const std::string& faxdate);
// The same in ISO 8601, "1997-03-05T14:30:00"; empty when it is not in that form.
std::string iso_datetime(const std::string& faxdate);
// A DOS packed date and time (date word high, time word low) in ISO 8601.
std::string iso_of_dos(DWord packed);

}  // namespace ranfold::exporter
