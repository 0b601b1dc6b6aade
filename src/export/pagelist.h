// The pages a user asks for: "1,3-5,2B". A number stands for the page of that
// number with all the pieces it was cut into (3 is 3A, 3B, ...), a number
// with letters for that piece alone; pages the container does not number
// are labelled by their position, so the same numbers choose them. Ranges
// may be open: "4-" up to the last page, "-2" from the first.
#pragma once
#include <string>
#include <vector>

namespace ranfold::exporter {

class PageList {
 public:
  // False, with the reason, when the text is not a list of pages.
  bool parse(const std::string& text, std::string& problem);
  bool empty() const { return items_.empty(); }
  // Whether the page of this label is chosen (an empty list chooses all).
  bool wants(const std::string& label) const;
  // Once a page numbered `number` has come, nothing later can be chosen:
  // no page of that number or above is in the list. (Pieces of one page
  // share its number, so the list is done only past its last number.)
  bool done_after(unsigned number) const;

 private:
  struct Item {
    unsigned from = 0;
    unsigned to = 0;
    std::string piece;  // letters: only that piece of page `from`
  };
  std::vector<Item> items_;
};

// The number and the letters of a page label ("12B" gives 12 and "B", "3AC"
// gives 3 and "AC").
bool split_label(const std::string& label, unsigned& number, std::string& piece);

}  // namespace ranfold::exporter
