#include "export/pdfout.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "decode/g4encode.h"
#include "export/pdftext.h"

namespace ranfold::exporter {
namespace {

// The objects every document has: its catalogue and its page tree, written
// last since the tree lists every page.
constexpr unsigned CATALOG = 1, PAGES = 2, FIRSTFREE = 3;

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  // As PDF readers and writers give reals: no zeros after the point.
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// A text string: a literal in plain ASCII, else UTF-16BE with its byte
// order mark, in hex.
std::string text_string(const std::string& utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && c >= 0x20 && c < 0x7F;
  if (ascii) {
    std::string out = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  char hex[8];
  auto unit = [&](unsigned u) {
    std::snprintf(hex, sizeof hex, "%04X", u & 0xFFFF);
    out += hex;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned c = static_cast<unsigned char>(utf8[i++]);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    for (; more > 0 && i < utf8.size(); --more) c = (c << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out + ">";
}

// The document, written as its pages come: each page's image as soon as
// it is added, the rest of the page (which the text layer may still join)
// with the next page or at the end. Only the places of the objects are kept
// from page to page, and the page tree's list.
class StreamedPdf : public PdfDoc {
 public:
  void set_paper(PageSize paper) override { paper_ = paper; }
  void set_output(Put put, void* to) override {
    put_ = put;
    to_ = to;
  }
  bool add_page(const Picture& pic, std::string& problem) override;
  bool add_text(const Picture& pic, const ocr::PageText& text, std::string& problem) override;
  int pages() const override { return static_cast<int>(kids_.size()) + (page_.open ? 1 : 0); }
  bool finish(const DocInfo& info, std::string& problem) override;

 private:
  // The page added last, not yet written.
  struct Pending {
    bool open = false;
    unsigned image = 0;
    PageSize size;
    std::string draw;   // its content
    std::string text;   // the text layer's content; empty: none
  };

  void write(const void* bytes, std::size_t n);
  void write(const std::string& s) { write(s.data(), s.size()); }
  unsigned begin_object(unsigned k = 0);
  void end_object() { write("endobj\n"); }
  unsigned stream_object(const std::string& dict, const void* data, std::size_t n);
  void flush_page();
  bool failed(std::string& problem);

  Put put_ = nullptr;
  void* to_ = nullptr;
  bool broken_ = false;  // a write failed
  unsigned long long at_ = 0;
  std::uint32_t crc_ = 0;
  std::uint32_t adler_ = 1;
  std::vector<unsigned long long> places_ = std::vector<unsigned long long>(FIRSTFREE, 0);
  std::vector<unsigned> kids_;
  std::vector<Byte> coded_;
  Pending page_;
  PageSize paper_;  // 0 wide: each page its own size
};

// Everything written goes through here, counted and checked as it goes:
// the file's identifier is made from its bytes.
void StreamedPdf::write(const void* bytes, std::size_t n) {
  if (n == 0 || broken_) return;
  crc_ = libdeflate_crc32(crc_, bytes, n);
  adler_ = libdeflate_adler32(adler_, bytes, n);
  at_ += n;
  broken_ = put_(static_cast<const unsigned char*>(bytes), n, to_) != 0;
}

// Object k begins here (a new number when k is 0); returns its number.
unsigned StreamedPdf::begin_object(unsigned k) {
  // The file's header, with a comment of bytes above 127 that marks it binary.
  if (at_ == 0) write("%PDF-1.3\n%\xbf\xf7\xa2\xfe\n");
  if (k == 0) {
    k = static_cast<unsigned>(places_.size());
    places_.push_back(0);
  }
  places_[k] = at_;
  write(std::to_string(k) + " 0 obj\n");
  return k;
}

// A new stream object of its data and the entries of `dict` besides its length.
unsigned StreamedPdf::stream_object(const std::string& dict, const void* data, std::size_t n) {
  unsigned k = begin_object();
  write("<< " + dict + (dict.empty() ? "" : " ") + "/Length " + std::to_string(n) + " >>\nstream\n");
  write(data, n);
  write("\nendstream\n");
  end_object();
  return k;
}

bool StreamedPdf::failed(std::string& problem) {
  if (!broken_) return false;
  problem = "PDF: the file cannot be written";
  return true;
}

bool StreamedPdf::add_page(const Picture& pic, std::string& problem) {
  if (pic.height <= 0) {
    problem = "PDF: a page needs at least one line";
    return false;
  }
  if (put_ == nullptr) {
    problem = "PDF: the document has nowhere to go";
    return false;
  }
  try {
    flush_page();
    // A page's own Group 4 data goes in as it is; other pages are coded.
    const Byte* coded = pic.g4;
    std::size_t codedsize = pic.g4size;
    if (coded == nullptr) {
      coded_.clear();
      g4encode(g4page_of(pic), coded_);
      coded = coded_.data();
      codedsize = coded_.size();
    }
    std::string w = std::to_string(pic.width), h = std::to_string(pic.height);
    // A stencil that paints the black pixels onto the white page: renderers
    // draw a stencil pixel for pixel, where a grey image may be smoothed.
    unsigned image = stream_object("/Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
                                       " /ImageMask true /BitsPerComponent 1 /Filter /CCITTFaxDecode"
                                       " /DecodeParms << /K -1 /Columns " + w + " /Rows " + h + " >>",
                                   coded, codedsize);
    PageSize size = paper_.width > 0 ? paper_ : pdf_page_size(pic);
    char draw[160];
    if (paper_.width > 0) {
      Placement at = place_on_paper(pic, paper_);
      std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f %.2f %.2f cm /Im0 Do Q\n", at.width, at.height, at.x, at.y);
    } else {
      std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q\n", size.width, size.height);
    }
    page_ = Pending{true, image, size, draw, {}};
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  return !failed(problem);
}

// A content stream of its own after the page's image, and the font it uses
// (one of PDF's standard fonts, which readers have without embedding it).
bool StreamedPdf::add_text(const Picture& pic, const ocr::PageText& text, std::string&) {
  if (!page_.open) return true;
  page_.text = text_layer(pic, text);
  return true;
}

// The page's content and its dictionary, which joins the page tree.
void StreamedPdf::flush_page() {
  if (!page_.open) return;
  page_.open = false;
  unsigned draw = stream_object("", page_.draw.data(), page_.draw.size());
  unsigned text = page_.text.empty() ? 0 : stream_object("", page_.text.data(), page_.text.size());
  std::string resources = "<< /XObject << /Im0 " + std::to_string(page_.image) + " 0 R >>";
  if (text != 0)
    resources += std::string(" /Font << ") + TEXT_FONT +
                 " << /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >> >>";
  resources += " >>";
  std::string contents = std::to_string(draw) + " 0 R";
  if (text != 0) contents = "[ " + contents + " " + std::to_string(text) + " 0 R ]";
  unsigned k = begin_object();
  write("<< /Type /Page /Parent " + std::to_string(PAGES) + " 0 R /MediaBox [ 0 0 " + number(page_.size.width) +
        " " + number(page_.size.height) + " ] /Resources " + resources + " /Contents " + contents + " >>\n");
  end_object();
  kids_.push_back(k);
  page_.text.clear();
  page_.text.shrink_to_fit();
}

std::string info_dict(const DocInfo& info) {
  std::string dict = "<<";
  if (!info.title.empty()) dict += " /Title " + text_string(info.title);
  if (!info.author.empty()) dict += " /Author " + text_string(info.author);
  std::string date = pdf_date(info.datetime);
  if (!date.empty()) dict += " /CreationDate (" + date + ")";
  return dict + " /Creator (ranfold-export) >>\n";
}

bool StreamedPdf::finish(const DocInfo& info, std::string& problem) {
  try {
    flush_page();
    std::string kids;
    for (unsigned k : kids_) kids += std::to_string(k) + " 0 R ";
    begin_object(PAGES);
    write("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(kids_.size()) + " >>\n");
    end_object();
    begin_object(CATALOG);
    write("<< /Type /Catalog /Pages " + std::to_string(PAGES) + " 0 R >>\n");
    end_object();
    unsigned infok = begin_object();
    write(info_dict(info));
    end_object();
    // The same pages give the same file, byte for byte: its identifier
    // comes from what was written before it.
    char id[40];
    std::snprintf(id, sizeof id, "%08X%08X%016llX", crc_, adler_, at_);
    unsigned long long xref = at_;
    std::string table = "xref\n0 " + std::to_string(places_.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t k = 1; k < places_.size(); ++k) {
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", places_[k]);
      table += entry;
    }
    write(table);
    write("trailer\n<< /Size " + std::to_string(places_.size()) + " /Root " + std::to_string(CATALOG) +
          " 0 R /Info " + std::to_string(infok) + " 0 R /ID [ <" + id + "> <" + id + "> ] >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  return !failed(problem);
}

}  // namespace
}  // namespace ranfold::exporter

// The module's one entry point.
extern "C" __attribute__((visibility("default"))) ranfold::exporter::PdfDoc* ranfold_new_pdf() {
  try {
    return new ranfold::exporter::StreamedPdf;
  } catch (...) {
    return nullptr;
  }
}
