// The view of each fax remembered from one run to the next: the page, the
// fit and scale, the quarter turns and black and white exchanged, kept under
// the user's XDG state folder (never beside the fax) and found again by the
// file's content, so that a fax renamed or moved keeps its view and another
// file under the same name does not take it.
#pragma once
#include <string>

#include "host/types.h"

namespace ranfold {

struct Viewer;

// What is remembered of one fax.
struct RememberedView {
  Word page = 1;  // the entry of the page table on view
  Byte fit = 0;
  Byte lastfit = 0;
  Word percent = 100;
  Byte turn = 0;
  Bool inverse = FALSE;
};

// The key of a fax's view: its length and a hash of its first MiB; empty
// when the file cannot be read.
std::string viewkey(const char* path);
// The record's text, and the view it holds (false for one that is no record
// or holds a value out of range).
std::string viewrecord(const RememberedView& v);
bool readviewrecord(const std::string& text, RememberedView* v);

// The file on view (`fn`) was opened: its key is taken, and its remembered
// view, if any, is put on view before its first page is decoded (a page
// past the table's end is left; the first page shows). With --forget the
// record goes instead.
void recallview(Viewer& viewer);
// The viewer leaves the file: its view is kept for the next run.
void rememberview(Viewer& viewer);
// The key of the page view: the record of the file on view goes, and
// nothing is kept of it when the viewer leaves it this time. False when
// there was none to forget.
bool forgetview(Viewer& viewer);

}  // namespace ranfold
