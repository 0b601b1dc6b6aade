// The reader of TIFF-based fax files (TIFF-F and the Korvel container):
// walks the chain of image file directories, one directory per page.
#pragma once
#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {

// One directory entry, as it stands in the file (12 bytes, in the file's
// byte order); `value` holds the field's four bytes read as one number of
// that order.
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
  IFDtilewidth = 322,
  IFDtilelength = 323,
  IFDtileoffsets = 324,
  IFDtilebytecounts = 325,
  IFDcleanfaxdata = 327,
};

// Layout of the work buffer while the directories are read: the file's
// first HEADSIZE bytes, then one directory, then a scratch area for values
// found elsewhere.
constexpr int IFDAREA = HEADSIZE;
constexpr int IFDSIZE = 1024;
constexpr int SCRATCH = 2048;

// `count` bytes of the file at `pos`, in the work buffer; null when they
// cannot all be read. The scratch area is reused by the next call.
const Byte* rec2val(FaxFile& f, DWord pos, DWord count);
// The text of an ASCII entry, or null when it is empty, unreadable or equal
// to the text in force `oldfaxid`; a new text becomes the text in force.
char* rec2str(FaxFile& f, const IfdRec& rec, char*& oldfaxid);
// The same for a DateTime entry, turned into the viewer's date form.
char* rec2time(FaxFile& f, const IfdRec& rec, char*& olddatetime);

// Fills the pages from the directory chain that starts at `ifdpos`, in a
// file of big-endian numbers ("MM") when `bigendian` is set; sets maxpages
// and returns whether any page is in fine resolution. Each page of a TIFF
// file of kind TIFF takes its bit order and colours from its own directory
// (a FillOrder left out is the TIFF default 1); the mailer's container sets
// them for the whole file from the last directory that has them. Pages that
// are no black-and-white fax pages, or lie over the header or the data of
// a page before them, are left out of the table, and listed in
// f.leftpages; the pages keep their numbers in the file.
Bool readtiff(FaxFile& f, DWord ifdpos, FaxType kind, Bool bigendian);

constexpr Word NOTBILEVELTEXT = 120;   // "Page %u is not a black-and-white page"
constexpr Word UNREADABLETEXT = 121;   // "Page %u cannot be read"
constexpr Word UNREADABLEWHYTEXT = 135;  // "Page %u cannot be read: %s", libtiff's reason
constexpr Word OVERLAPTEXT = 123;      // "Page %u lies over the file's header or another page's data"
constexpr Word LEFTOUTTEXT = 122;      // "%u pages are left out: ..."
// Notes of the whole file: the number of the directories read before the walk ended.
constexpr Word LOOPTEXT = 124;     // the chain of directories leads back after page %u
constexpr Word CUTLINKTEXT = 125;  // the file ends in the link after page %u
constexpr Word LOSTDIRTEXT = 126;  // the directory after page %u cannot be read
constexpr Word TOOMANYTEXT = 127;  // more pages than the table holds: after page %u
constexpr Word JBIGTEXT = 128;     // "Page %u: JBIG compression is not supported"
constexpr Word TOOWIDETEXT = 129;  // "Page %u is wider than the 32768 pixels read"

}  // namespace ranfold
