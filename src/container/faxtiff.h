// The reader of TIFF-based fax files (TIFF-F and the Korvel container):
// walks the chain of image file directories, one directory per page.
#pragma once
#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {

// One directory entry, as it stands in the file (12 bytes, little-endian).
struct IfdRec {
  Word tag;
  Word type;    // TIFF field type
  DWord count;  // number of values
  DWord value;  // the value itself, or where the values lie
};

// The tags the reader knows by name.
enum IfdTag : Word {
  IFDnewsubfiletype = 254,
  IFDsubfileType = 255,
  IFDimagewidth = 256,
  IFDimagelength = 257,
  IFDbitspersample = 258,
  IFDCompression = 259,
  IFDphotometricinterpretation = 262,
  IFDfillorder = 266,
  IFDdocumentname = 269,
  IFDstripoffsets = 273,
  IFDorientation = 274,
  IFDsamplesperpixel = 277,
  IFDrowsperstrip = 278,
  IFDstripbytecounts = 279,
  IFDxresolution = 282,
  IFDyresolution = 283,
  IFDplanarconfiguration = 284,
  IFDgroup3options = 292,
  IFDresolutionunit = 296,
  IFDpagenumber = 297,
  IFDsoftware = 305,
  IFDdatetime = 306,
  IFDcleanfaxdata = 327,
};

// Layout of the work buffer while the headers are read: the file's first
// bytes, then one directory, then a scratch area for values found elsewhere.
constexpr int HEADSIZE = 1024;
constexpr int IFDAREA = 1024;
constexpr int IFDSIZE = 1024;
constexpr int SCRATCH = 2048;

// Little-endian numbers in the file's bytes.
inline Word getword(const Byte* p) { return static_cast<Word>(p[0] | p[1] << 8); }
inline DWord getdword(const Byte* p) {
  return static_cast<DWord>(getword(p)) | static_cast<DWord>(getword(p + 2)) << 16;
}

// Writes "%d-%b-%y %H:%M" with English month names into `out` (at least 20
// bytes), whatever the locale; a month outside 1 to 12 shows as "???".
void datetext(char* out, int day, int month, int year, int hour, int minute);

// How many of the first HEADSIZE bytes of faxbuf the file really filled.
extern Word headlen;

// `count` bytes of the file at `pos`, in the work buffer; null when they
// cannot all be read. The scratch area is reused by the next call.
const Byte* rec2val(DWord pos, DWord count);
// The text of an ASCII entry, or null when it is empty, unreadable or equal
// to the text in force `oldfaxid`; a new text becomes the text in force.
char* rec2str(const IfdRec& rec, char*& oldfaxid);
// The same for a DateTime entry, turned into the viewer's date form.
char* rec2time(const IfdRec& rec, char*& olddatetime);

// Fills the pages from the directory chain that starts at `ifdpos`; sets
// maxpages and returns whether any page is in fine resolution. In a TIFF-F
// file of kind TIFF a directory without FillOrder has the TIFF default 1.
Bool readtiff(DWord ifdpos, FaxType kind);

}  // namespace ranfold
