/*
 * Builds test inputs in memory as byte vectors. A page is drawn on a bitmap, coded by t4encode and
 * then wrapped as a bare stream or a TIFF file. language() splits the built RANFOLD.LNG into
 * texts, and Language::bytes() joins them again once a row has edited them.
 */
#include "inputs.h"

#include <cstring>

#include "driver/faxvhelp.h"
#include "fixture/bits.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"

namespace ranfold::badinput {

Bytes page(int n) {
  fixture::Bitmap b(SCANPIXELS, 40);
  fixture::drawtext(b, 40, 6, "PAGE " + std::to_string(n), 3, 3);
  // The bar moves 20 pixels to the right with each n, from 1220 for page 1 to 1240 for page 2.
  b.fill(1200 + 20 * n, 4, 300, 20);
  return fixture::t4encode(b);
}

Bytes stream(int pages) {
  std::vector<Bytes> p;
  for (int i = 1; i <= pages; ++i) p.push_back(page(i));
  return fixture::bare_stream(p);
}

Language language() {
  Bytes b = fixture::read_file(RANFOLD_BIN_DIR "/RANFOLD.LNG");
  Language l;
  // A file shorter than two bytes has no body and goes into tail whole.
  std::size_t body = b.size() >= 2 ? b.size() - 2 : 0;
  l.tail.assign(b.begin() + static_cast<long>(body), b.end());
  std::string cur;
  for (std::size_t i = 0; i < body; ++i) {
    if (b[i] == 0) {
      l.texts.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(b[i]);
    }
  }
  return l;
}

Bytes Language::bytes() const {
  Bytes b;
  for (const std::string& t : texts) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

Bytes tiff(const std::vector<fixture::TiffEntry>& entries, const fixture::TiffOptions& o) {
  return fixture::tiff_file({{page(), entries}}, o).bytes;
}

std::vector<fixture::TiffEntry> entries_with(std::uint16_t tag, const fixture::TiffEntry& e) {
  std::vector<fixture::TiffEntry> v = fixture::fax_entries();
  bool put = false;
  for (auto& x : v)
    if (x.tag == tag) {
      x = e;
      put = true;
    }
  // A tag that the standard fax entries lack is appended, so the caller's entry is in the result
  // either way.
  if (!put) v.push_back(e);
  return v;
}

Bytes companion(const std::string& from, const std::string& phone) {
  FAX_HDR h{};
  h.msg_num[0] = 7;
  std::memcpy(h.from_user, from.data(), std::min(from.size(), sizeof h.from_user));
  std::memcpy(h.phone, phone.data(), std::min(phone.size(), sizeof h.phone));
  h.zone[0] = 2;
  h.net[0] = 246;
  h.node[0] = 1;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&h);
  return Bytes(p, p + sizeof h);
}

Bytes bits(const std::string& b) { return fixture::packbits(b); }

}  // namespace ranfold::badinput
