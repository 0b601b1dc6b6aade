// libtiff's reading of TIFF pages whose compression the viewer's decoder
// does not read itself (uncompressed, PackBits, LZW, Deflate and the rest):
// the page is decoded by libtiff and handed back coded in one dimension, an
// EOL in front of every line, so that it takes the same way as every other
// page from there on. libtiff is in the module ranfold-tiff, loaded by the
// first page that needs it: a run that reads only fax-coded pages never
// loads it.
#pragma once
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

struct RecodedPage {
  std::vector<Byte> coded;  // first bit in the least significant place
  DWord width = 0;          // pixels a line in `coded`
  DWord rows = 0;
};

// Directory `dir` (0 for the first) of the TIFF file open as `f`: its rows,
// cut or padded with white to `width` pixels, coded again. The page must
// hold one sample of one bit a pixel. False, with libtiff's reason in `why`,
// when libtiff cannot read it; the file position is left anywhere.
// False too, saying why, when the module cannot be loaded.
bool tiff_recode(File f, unsigned dir, DWord width, RecodedPage& out, std::string& why);

// "Uses libtiff 4.5.0", from the module, which is loaded to tell it; else
// why it cannot be.
std::string tiff_version_line();

// ---- between the host and the module -----------------------------------

// The host's file functions, which the module reads the page through, so
// that memory files read as disk files do.
struct TiffFiles {
  long (*read)(File, void*, unsigned);
  long (*lseek)(File, DWord);
  long (*tell)(File);
  long (*filelength)(File);
};

// The module's entry point "ranfold_tiff_recode": tiff_recode, with the
// host's file functions.
using TiffRecode = bool (*)(const TiffFiles* files, File f, unsigned dir, DWord width, RecodedPage& out,
                            std::string& why);
// The module's entry point "ranfold_tiff_version": libtiff's own text of its
// version and copyright.
using TiffVersion = const char* (*)();
// Its implementation, in the module.
bool tiff_recode_in_module(const TiffFiles& files, File f, unsigned dir, DWord width, RecodedPage& out,
                           std::string& why);

}  // namespace ranfold::host
