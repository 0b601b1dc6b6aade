/*
 * Reads a page list such as "1,3-5,2B" into ranges and tests page labels against them. parse fills
 * items_, wants splits each label with split_label, the same reader parse uses for single pages,
 * and done_after tells when decoding may stop. A list that fails to parse leaves items_ empty,
 * which wants takes as all pages, so the caller has to heed the false result.
 */
#include "export/pagelist.h"

#include <cctype>
#include <limits>

namespace ranfold::exporter {
namespace {

constexpr unsigned NOLIMIT = std::numeric_limits<unsigned>::max();
constexpr unsigned LARGEST = 65535;

// Reads the digits at `pos`; false when there are none or too many.
bool number_at(const std::string& s, std::size_t& pos, unsigned& n) {
  std::size_t start = pos;
  unsigned long v = 0;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
    v = v * 10 + static_cast<unsigned long>(s[pos] - '0');
    // Checked at each digit, so v never passes 655,359 and cannot overflow however long the text
    // is.
    if (v > LARGEST) return false;
    ++pos;
  }
  n = static_cast<unsigned>(v);
  return pos > start;
}

}  // namespace

bool split_label(const std::string& label, unsigned& number, std::string& piece) {
  std::size_t pos = 0;
  if (!number_at(label, pos, number)) return false;
  piece.clear();
  // Pieces past Z are named AA, AB, ...; no piece has more letters than this.
  constexpr std::size_t MOSTLETTERS = 7;
  while (pos < label.size() && std::isalpha(static_cast<unsigned char>(label[pos])) && piece.size() < MOSTLETTERS)
    piece += static_cast<char>(std::toupper(static_cast<unsigned char>(label[pos++])));
  // Anything left over, such as an eighth letter or a sign, makes the label invalid.
  return pos == label.size();
}

bool PageList::parse(const std::string& text, std::string& problem) {
  items_.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string tok = text.substr(start, comma - start);
    start = comma + 1;
    Item it;
    std::size_t dash = tok.find('-');
    bool ok = false;
    if (dash == std::string::npos) {
      ok = split_label(tok, it.from, it.piece);
      it.to = it.from;
    } else {
      std::size_t p = 0;
      bool hasfrom = number_at(tok, p, it.from);
      // The number must end right at the dash, so "2B-3" fails, and so does "70000-", whose
      // reading stops early. "-2" has no number but something after the dash and starts at 1; a
      // lone "-" is refused.
      ok = p == dash && (hasfrom || dash + 1 < tok.size());
      if (!hasfrom) it.from = 1;
      p = dash + 1;
      if (p == tok.size())
        it.to = NOLIMIT;
      else
        ok = ok && number_at(tok, p, it.to) && p == tok.size();
    }
    // Refuses page 0 and falling ranges such as "5-3"; an empty text or a trailing comma gives an
    // empty token, which has failed already.
    if (!ok || it.from == 0 || it.to < it.from) {
      problem = "invalid page list '" + text + "' (at '" + tok + "')";
      items_.clear();
      return false;
    }
    items_.push_back(it);
  }
  return true;
}

bool PageList::wants(const std::string& label) const {
  if (items_.empty()) return true;
  unsigned n = 0;
  std::string piece;
  if (!split_label(label, n, piece)) return false;
  for (const Item& it : items_) {
    if (n < it.from || n > it.to) continue;
    if (it.piece.empty() || it.piece == piece) return true;
  }
  return false;
}

bool PageList::done_after(unsigned number) const {
  if (items_.empty()) return false;
  // With "1,3-5" page 5 gives false, as 5B may follow 5A, and page 6 gives true. An open range
  // never ends.
  for (const Item& it : items_)
    if (it.to >= number) return false;
  return true;
}

}  // namespace ranfold::exporter
