// Bad input, one row per case, for the real viewer (headless) and the real
// exporter. Every row must be sound: no sanitizer report and no abort; the
// message the viewer gives for it (or none); every file of the directory
// byte-identical afterwards and nothing written but the named output; and
// time and memory bounded (a memory limit on the programs, a kill when a
// run hangs; the growth with size is measured in bench/).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "inputs.h"
#include "sandbox.h"
#include "fixture/testfiles.h"

namespace ranfold::badinput {
namespace {

namespace fx = fixture;

// What one row asks for. The test sets the directories and writes a default fax, the row's
// function changes what it needs, and the test then fills in the arguments still empty. Rows
// therefore set only what differs from a plain run of both programs on a good fax.
struct Case {
  fs::path dir;                      // the directory whose files must stay as they are
  fs::path prog;                     // where the programs run from
  std::string fax = "FAX.GR3";
  std::vector<std::string> vargs;    // the viewer's arguments; default: the fax file
  std::string vkeys;
  std::string vprefix, before;
  bool viewer = true;
  bool exporter = true;
  std::vector<std::string> xargs;    // the exporter's; default: PBM pictures beside the fax
  std::vector<std::string> vexpect;  // each must be shown by the viewer
  std::vector<std::string> vabsent;  // none of these may be
  int xstatus = -2;                  // the exporter's exit status; -2: 0 or 1
  std::vector<std::string> xexpect;
  // Looked for in the exporter's standard error only when it exits with 1, so a row with status 0
  // is not held to it.
  std::string xnames;                // a failing exporter names this file; default: the fax
  // Names a run may add to the directory (the named outputs).
  std::function<bool(const std::string&)> output = [](const std::string&) { return false; };
  // These are spared from the comparison of the files that were there before; a new name still has
  // to be allowed by output.
  std::set<std::string> changing;    // files the row itself changes while the programs run
  // Checked and deleted after the viewer and after the exporter, so each of them has to bring it
  // about anew.
  fs::path happens;                  // a file that `before` makes when what it waits for came

  void write(const std::string& name, const Bytes& b) { fx::write_file(dir / name, b); }
  void fax_bytes(const Bytes& b) { write(fax, b); }
  // A file without a date of its own shows its modification time; a fixed
  // one keeps the row from depending on the day it runs.
  void fax_time(std::time_t t) {
    // The first entry is the access time, the second the modification time, which is the one the
    // digest and the viewer's date go by.
    const timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, (dir / fax).c_str(), times, 0);
  }
};

// The function runs once per test, when the directories and the default fax exist but before the
// first digest, so the files it makes count as part of the starting state.
struct Row {
  const char* name;
  std::function<void(Case&)> make;
};

std::string e16(const char* name, const char* why) { return e2e::errortext(16, name, why); }

bool pbm_of(const std::string& stem, const std::string& n) {
  // Only the start and the end of the name are compared: for the stem FAX both FAX-1.pbm and
  // FAX-12.pbm pass. The size check keeps the subtraction from going below zero.
  return n.rfind(stem + "-", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".pbm";
}

// Programs copied beside a language file of the row's own.
void own_language(Case& c, const Bytes& lng) {
  // The test looks for ranfold in this directory to decide where to run from. Without the copies
  // it would use the built programs and never meet the row's language file.
  for (const char* p : {"ranfold", "ranfold-export"})
    fs::copy_file(fs::path(RANFOLD_BIN_DIR) / p, c.prog / p);
  fx::write_file(c.prog / "RANFOLD.LNG", lng);
}

// The viewer has to show both the general words and the reason; the exporter is asked for the
// general words only. Case does not matter in either comparison.
void language_fails(Case& c, const std::string& why) {
  c.vexpect = {"cannot open", why};
  // The exporter says so and goes on: nothing it writes comes from that file.
  c.xstatus = 0;
  c.xexpect = {"cannot open"};
  c.xnames = "RANFOLD.LNG";
}

Language replaced(Word n, const std::string& text) {
  // A changed copy of the full table, so the other messages keep their numbers. The checked access
  // throws if there is no text of that number.
  Language l = language();
  l.texts.at(n) = text;
  return l;
}

std::string repeat(const std::string& s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

// Declared here because a language row needs a TIFF file with one odd entry; the definition stands
// with the other TIFF helpers below.
Bytes tiff_tag(const fx::TiffEntry& e);

const Row languagerows[] = {
    {"lng_missing", [](Case& c) { own_language(c, {}); fs::remove(c.prog / "RANFOLD.LNG");
                                  language_fails(c, "no such file"); }},
    {"lng_directory", [](Case& c) { own_language(c, {}); fs::remove(c.prog / "RANFOLD.LNG");
                                    fs::create_directory(c.prog / "RANFOLD.LNG");
                                    language_fails(c, "directory"); }},
    {"lng_fifo", [](Case& c) { own_language(c, {}); fs::remove(c.prog / "RANFOLD.LNG");
                               ::mkfifo((c.prog / "RANFOLD.LNG").c_str(), 0644);
                               // Opening a FIFO that has no writer normally blocks, so a program
                               // that opened it without looking at its kind first would wait until
                               // the kill and fail the row.
                               language_fails(c, "not a regular file"); }},
    {"lng_0_bytes", [](Case& c) { own_language(c, {}); language_fails(c, "cannot open"); }},
    {"lng_1_byte", [](Case& c) { own_language(c, {'a'}); language_fails(c, "cannot open"); }},
    {"lng_2_bytes", [](Case& c) { own_language(c, {'a', 0}); language_fails(c, "cannot open"); }},
    {"lng_3_bytes", [](Case& c) { own_language(c, {'a', 0, 0}); language_fails(c, "cannot open"); }},
    {"lng_no_nul", [](Case& c) { own_language(c, Bytes(5000, 'a')); language_fails(c, "cannot open"); }},
    {"lng_last_text_open", [](Case& c) {
       // No message is expected here, only a sound run: with its NUL overwritten the last text
       // runs on into the two bytes that end the file.
       Bytes b = language().bytes();
       b[b.size() - 3] = 'x';  // the NUL of the last text
       own_language(c, b);
     }},
    {"lng_65534_bytes", [](Case& c) {
       Bytes b = language().bytes();
       // The zeros go in before the last two bytes, so the file keeps its ending and comes to
       // exactly 65534 bytes. The next row is one byte longer and must be refused as too large, so
       // the two together pin the limit.
       b.insert(b.end() - 2, 65534 - b.size(), 0);
       own_language(c, b);
     }},
    {"lng_65535_bytes", [](Case& c) {
       Bytes b = language().bytes();
       b.insert(b.end() - 2, 65535 - b.size(), 0);
       own_language(c, b);
       language_fails(c, "too large");
     }},
    {"lng_1M_bytes", [](Case& c) { own_language(c, Bytes(1 << 20, 0)); language_fails(c, "too large"); }},
    {"lng_1024_texts", [](Case& c) {
       Language l = language();
       // The real texts stay in front and the new ones follow, so the messages keep their numbers
       // and only the length of the table is unusual.
       l.texts.resize(1024, "x");
       own_language(c, l.bytes());
     }},
    {"lng_5000_texts", [](Case& c) {
       Language l = language();
       l.texts.resize(5000, "x");
       own_language(c, l.bytes());
     }},
    {"lng_unfit_conversions", [](Case& c) {
       // A text whose conversions do not fit the arguments must be shown as it stands, not filled
       // in. That is why the expected strings below still hold their percent signs.
       Language l = language();
       l.texts.at(4) = "%s %n %*d %s%s%s%s%s%s%s%s%s%s %lu";   // the status line
       l.texts.at(11) = "%s more lines";                     // a text for a number
       l.texts.at(13) = "%s%s%s";                            // a warning without arguments
       own_language(c, l.bytes());
       // A page of 40 lines announced as 10: warning 11, then the status line.
       c.fax = "FAX.TIF";
       c.fax_bytes(tiff_tag(fx::tiff_long(257, 10)));
       c.vkeys = "wait:4";
       c.vexpect = {"%s more lines", "%s %n %*d %s%s%s"};
       c.xexpect = {"%s more lines"};
     }},
    {"lng_unfit_error", [](Case& c) {
       // No file NONE.GR3 is ever written, so the viewer has to report error 16 with this text,
       // which mixes plain and numbered conversions. It must come out unformatted.
       own_language(c, replaced(16, "%d %d %1$s").bytes());
       c.vargs = {"NONE.GR3"};
       c.vexpect = {"%d %d %1$s"};
       c.exporter = false;
     }},
    {"lng_text_over_99", [](Case& c) {
       // Forty times five characters put 200 in front of the first conversion. Only the beginning
       // is looked for, so the row does not fix where a long message is cut.
       own_language(c, replaced(16, repeat("long ", 40) + "%s %s").bytes());
       c.vargs = {"NONE.GR3"};
       c.vexpect = {"Error: long long"};
     }},
    {"lng_help_without_end", [](Case& c) {
       Language l = language();
       // Each text that is the single byte 2 is overwritten and 40 lines are added behind the
       // table, so the help opened by F1 meets no such text and has to stop at the end of the
       // table.
       for (std::string& t : l.texts)
         if (t == "\x02") t = "  no end here";
       l.texts.resize(l.texts.size() + 40, "  more help");
       own_language(c, l.bytes());
       c.vkeys = "F1";
       c.vargs = {};
     }},
};

// Replaces the viewer's arguments and expected texts, and turns the thumbnailer off too, since
// that runs only in rows that use the exporter. An empty argument list would be replaced by the
// fax file's name later.
void viewer_only(Case& c, std::vector<std::string> args, std::vector<std::string> expect) {
  c.exporter = false;
  c.vargs = std::move(args);
  c.vexpect = std::move(expect);
}

const Row commandrows[] = {
    {"arg_79", [](Case& c) { std::string n = std::string(75, 'A') + ".GR3";
                             // 75 letters and the four of .GR3 make a name of 79 characters, the
                             // next row's 76 make 80. Both files are real faxes, so the length is
                             // the only thing out of the ordinary.
                             c.write(n, stream()); viewer_only(c, {n}, {}); }},
    {"arg_80", [](Case& c) { std::string n = std::string(76, 'A') + ".GR3";
                             c.write(n, stream()); viewer_only(c, {n}, {}); }},
    {"arg_4096", [](Case& c) { viewer_only(c, {std::string(4096, 'a')}, {"Error"}); }},
    {"arg_empty", [](Case& c) { viewer_only(c, {""}, {"Error"}); }},
    // The root folder, shown as the list of its faxes (none).
    {"arg_slash", [](Case& c) { viewer_only(c, {"/"}, {}); }},
    {"arg_dash", [](Case& c) { viewer_only(c, {"-"}, {"Error"}); }},
    {"arg_word_11", [](Case& c) { viewer_only(c, {"FAX.GR3", "-ABCDEFGHIJK"}, {"-ABCDEFGHIJK"}); }},
    {"arg_B-1", [](Case& c) { viewer_only(c, {"FAX.GR3", "/B-1"}, {}); }},
    {"arg_B65536", [](Case& c) { viewer_only(c, {"FAX.GR3", "/B65536"}, {}); }},
    {"arg_B_huge", [](Case& c) { viewer_only(c, {"FAX.GR3", "/B99999999999999999999"}, {}); }},
    {"arg_L8493", [](Case& c) { viewer_only(c, {"FAX.GR3", "/L8493"}, {});
                                // Warning 14 is the one that /L1 brings for a page of 300 lines in
                                // the rows on coded data; this length must not bring it.
                                c.vabsent = {e2e::warningtext(14)}; }},
    {"arg_L-5", [](Case& c) { viewer_only(c, {"FAX.GR3", "/L-5"}, {});
                              c.vabsent = {e2e::warningtext(14)}; }},
};

// A file the viewer cannot open at all.
void unopenable(Case& c, const char* why) {
  // The message is built at once from the present name, here as in nofaxfile, so a row that
  // renames its fax has to do so before the call.
  c.vexpect = {e16(c.fax.c_str(), why)};
  c.xstatus = 1;
  c.xexpect = {why};
}

// A file that gives no page: the missing end of page comes first.
void nopage(Case& c) {
  c.vexpect = {e2e::warningtext(10)};
  // With status 1 the test also asks that the exporter's standard error name the fax file.
  c.xstatus = 1;
  c.xexpect = {"no page gives a scan line"};
}

// A file that is no fax: the viewer and the exporter say so, with the reason.
void nofaxfile(Case& c, const std::string& why) {
  c.vexpect = {e2e::errortext(110, c.fax.c_str(), why.c_str())};
  c.xstatus = 1;
  c.xexpect = {c.fax + ": not a fax file (" + why + ")"};
}

// Shell commands that wait, beside the program, until it has read into
// `fax`, then hold it still, cut the file to 3000 bytes, note that in
// `done` and let it go on. They give up when the program has ended.
std::string cut_once_read(const std::string& fax, const fs::path& done) {
  // The part in brackets runs in the background, where $$ is still the process of the main shell,
  // so the loop ends with it. $PWD is right because run has changed directory first. For a match
  // such as /proc/4711/fd/5 the process is 4711 and the descriptor 5; the pos line in its fdinfo
  // is the file offset, and one above zero shows that reading has begun.
  return "(f=\"$PWD/" + fax + "\"; while kill -0 $$ 2>/dev/null; do "
         "for fd in $(find /proc/[0-9]*/fd -lname \"$f\" 2>/dev/null); do "
         "p=${fd#/proc/}; p=${p%%/*}; "
         "pos=$(sed -n 's/^pos:[[:space:]]*//p' /proc/$p/fdinfo/${fd##*/} 2>/dev/null); "
         "if [ \"${pos:-0}\" -gt 0 ]; then kill -STOP $p; truncate -s 3000 \"$f\"; : > " +
         quote(done.string()) + "; kill -CONT $p; exit 0; fi; "
         "done; sleep 0.01; done) & ";
}

// A page that takes a while to decode, cut short while it is read.
void shrinking(Case& c) {
  c.fax = "FAX.ZFX";
  // A header that states one page, followed by 40 MiB of pattern as its data, gives the watching
  // shell time to find the open file and cut it.
  writepattern(c.dir / c.fax, 40u << 20, "\x55\xAA\x3C", fx::zfax_file({}, {.pgcount = 1}));
  // This has to be the test's own scratch directory. Inside the fax directory the mark would count
  // as a file written by the program.
  c.happens = c.dir.parent_path() / "scratch" / "cut";
  c.before = cut_once_read(c.fax, c.happens);
  // The file stays at 3000 bytes after the cut, so a second program would have no long read left
  // to interrupt. That is why each row built on this runs one program only.
  c.changing = {c.fax};
}

// Two real pages whatever the header states, so every count but 2 disagrees with the data.
Bytes zfax_count(std::uint16_t n) { return fx::zfax_file({page(1), page(2)}, {.pgcount = n}); }

// A regular FAX.GR3 is already in place when a row starts. Rows that want a directory, a FIFO or a
// link under that name remove it first. A row that only changes the fax's name leaves the old file
// beside the new one, where it must stay unchanged too.
const Row containerrows[] = {
    {"file_0_bytes", [](Case& c) { c.fax_bytes({}); nofaxfile(c, "it is empty"); }},
    {"file_1_byte", [](Case& c) { c.fax_bytes({0x41}); nofaxfile(c, "it is text"); }},
    {"sig_zfax_alone", [](Case& c) { c.fax_bytes({'Z', 'y', 'X', 'E', 'L'}); nopage(c); }},
    {"sig_qfax_alone", [](Case& c) { std::string s = "QLIIFAX "; c.fax_bytes(Bytes(s.begin(), s.end())); nopage(c); }},
    {"sig_sfax_alone", [](Case& c) { c.fax_bytes({'A', 'P', 'F', '1', '0', 0x1A}); nopage(c); }},
    {"sig_tiff_alone", [](Case& c) { c.fax_bytes({'I', 'I', '*', 0}); nopage(c); }},
    {"qfax_cut_at_100", [](Case& c) { Bytes b = fx::qfax_file({page()}); b.resize(100); c.fax_bytes(b); nopage(c); }},
    {"tiff_cut_at_300", [](Case& c) { Bytes b = fx::fax_tiff_file({page()}).bytes; b.resize(300); c.fax_bytes(b); }},
    // A folder: the viewer lists its faxes (none), the exporter names it.
    {"fax_directory", [](Case& c) { fs::remove(c.dir / c.fax); fs::create_directory(c.dir / c.fax); nofaxfile(c, "it is a directory");
                                    // nofaxfile has just set a message for the viewer as well. It
                                    // is taken back here, after the call, and turned into one that
                                    // must not appear, while the exporter's part stays.
                                    c.vexpect = {}; c.vabsent = {"it is a directory"}; }},
    {"fax_fifo", [](Case& c) { fs::remove(c.dir / c.fax); ::mkfifo((c.dir / c.fax).c_str(), 0644); unopenable(c, "not a regular file"); }},
    {"fax_dev_zero", [](Case& c) { fs::remove(c.dir / c.fax); fs::create_symlink("/dev/zero", c.dir / c.fax); unopenable(c, "not a regular file"); }},
    {"fax_shrinks_viewer", [](Case& c) { shrinking(c); c.exporter = false; }},
    {"fax_shrinks_exporter", [](Case& c) { shrinking(c); c.viewer = false; }},
    {"pages_0", [](Case& c) { c.fax = "FAX.ZFX"; c.fax_bytes(zfax_count(0)); }},
    {"pages_99", [](Case& c) { c.vexpect = {"p.1/99"}; c.fax = "FAX.ZFX"; c.fax_bytes(zfax_count(99)); }},
    {"pages_100", [](Case& c) { c.vexpect = {"p.1/100"}; c.fax = "FAX.ZFX"; c.fax_bytes(zfax_count(100)); }},
    // The count as stated, as far as 16-bit page indexes reach.
    {"pages_65535", [](Case& c) { c.vexpect = {"p.1/65534"}; c.fax = "FAX.ZFX"; c.fax_bytes(zfax_count(65535)); }},
    // As many pages as the pointers in the header that is read can place.
    {"qfax_pages_65535", [](Case& c) { c.vexpect = {"p.1/247"}; c.fax = "FAX.QFX"; c.fax_bytes(fx::qfax_file({page()}, {.pgcount = 65535})); }},
};

// Three real pages with some of their pointers replaced, each pair giving the index and the offset
// put there. The rows use it for offsets that fall back, coincide or lie beyond the end of the
// file.
Bytes qfax_pointers(std::vector<std::pair<int, std::uint32_t>> p) {
  return fx::qfax_file({page(1), page(2), page(3)}, {.pointers = std::move(p)});
}

// A stated length goes to the first page only. With 0xFFFFFFFF - 15, or 0xFFFFFFF0, adding an
// offset of 16 or more passes 2^32, so a 32-bit sum would wrap to a small number and look valid.
Bytes sfax(const fx::SfaxOptions& o, std::optional<std::uint32_t> len = {}) {
  return fx::sfax_file({{page(1), false, len}, {page(2), true}}, o);
}

Bytes sfax_month(int month) {
  std::uint32_t t = fx::dostime(1997, 1, 5, 14, 30);
  t = (t & ~(15u << 21)) | (static_cast<std::uint32_t>(month) << 21);
  return sfax({.datetime = t, .sender = "+49 1234"});
}

// The date shows a month it cannot name as three question marks (kept apart
// from the dash that follows, which with them would spell a trigraph).
const std::string nomonth = "???";

const Row headerrows[] = {
    {"qfax_decreasing", [](Case& c) { c.fax = "FAX.QFX"; c.fax_bytes(qfax_pointers({{1, 1600}, {2, 1540}})); }},
    {"qfax_equal", [](Case& c) { c.vexpect = {e2e::warningtext(13)}; c.fax = "FAX.QFX"; c.fax_bytes(qfax_pointers({{1, 1536}, {2, 1536}})); }},
    {"qfax_ffffffff", [](Case& c) { c.fax = "FAX.QFX"; c.fax_bytes(qfax_pointers({{1, 0xFFFFFFFFu}, {3, 0xFFFFFFFFu}})); }},
    {"qfax_beyond_end", [](Case& c) { c.fax = "FAX.QFX"; c.fax_bytes(qfax_pointers({{2, 1u << 30}})); }},
    {"sfax_pageofs_0", [](Case& c) { c.fax = "FAX.SFX"; Bytes b = sfax({});
                                     // Bytes 34 to 37 hold the offset of the first page; all four
                                     // are cleared.
                                     std::fill(b.begin() + 34, b.begin() + 38, 0); c.fax_bytes(b); }},
    {"sfax_pageofs_beyond", [](Case& c) { c.fax = "FAX.SFX"; Bytes b = sfax({});
                                          // This is the highest byte of the same offset, so 0x80
                                          // puts it at 2 GiB or more, far past the end of the
                                          // file.
                                          b[37] = 0x80; c.fax_bytes(b); }},
    {"sfax_length_ffffffff", [](Case& c) { c.fax = "FAX.SFX"; c.fax_bytes(sfax({}, 0xFFFFFFFFu)); }},
    {"sfax_length_wraps", [](Case& c) { c.fax = "FAX.SFX"; c.fax_bytes(sfax({}, 0xFFFFFFFFu - 15)); }},
    {"sfax_senderidlen_21", [](Case& c) { c.vexpect = {"ABCDEFGHIJKLMNOPQRST 00-"}; c.fax = "FAX.SFX"; c.fax_bytes(sfax({.sender = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", .senderidlen = 21})); }},
    {"sfax_senderidlen_255", [](Case& c) { c.fax = "FAX.SFX"; c.fax_bytes(sfax({.sender = "ABC", .senderidlen = 255})); }},
    {"sfax_sender_controls", [](Case& c) { c.fax = "FAX.SFX"; c.fax_bytes(sfax({.sender = "A\x1b[2J\x07\r\n%s%n"}));
                                           // Each control character becomes one question mark and
                                           // the percent signs stay as text. That makes 12
                                           // characters, filled up to 20 columns, with a space
                                           // before the date. The date is a DOS time of zero: day
                                           // 0, a month without a name, and 1980, the year DOS
                                           // counts from.
                                           c.vexpect = {"A?[2J???%s%n         00-" + nomonth + "-80"}; }},
    {"sfax_month_0", [](Case& c) { c.vexpect = {"05-" + nomonth + "-97 14:30"}; c.fax = "FAX.SFX"; c.fax_bytes(sfax_month(0)); }},
    {"sfax_month_13", [](Case& c) { c.vexpect = {"05-" + nomonth + "-97 14:30"}; c.fax = "FAX.SFX"; c.fax_bytes(sfax_month(13)); }},
    {"sfax_month_15", [](Case& c) { c.vexpect = {"05-" + nomonth + "-97 14:30"}; c.fax = "FAX.SFX"; c.fax_bytes(sfax_month(15)); }},
};

fx::TiffOptions first_ifd(std::uint32_t at) { return {.first_ifd = at}; }

// Pages linked one after another. With loop_to the last one points back to the page of that index
// instead of ending the chain: two pages and 0 give first, second, first, and the warning then
// counts 2.
Bytes tiff_chain(int n, int loop_to = -1) {
  std::vector<fx::TiffPage> pages;
  for (int i = 0; i < n; ++i) pages.push_back({page(i % 5), fx::fax_entries()});
  if (loop_to >= 0) pages.back().next_to = loop_to;
  return fx::tiff_file(pages).bytes;
}

// A directory whose entry count is `n`: the entries that follow are whatever
// bytes come next in the file.
Bytes tiff_count(std::uint16_t n) {
  fx::TiffFile f = fx::fax_tiff_file({page()});
  // The entry count is the first two bytes of the directory, low byte first, so 90 is stored as 5A
  // 00. At 12 bytes an entry, a count of 65535 claims 786420 bytes, far more than the file has.
  std::uint32_t at = f.ifd[0];
  f.bytes[at] = static_cast<std::uint8_t>(n);
  f.bytes[at + 1] = static_cast<std::uint8_t>(n >> 8);
  return f.bytes;
}

fx::TiffEntry raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
  fx::TiffEntry e;
  e.tag = tag;
  e.type = type;
  e.count = count;
  // The value field is set as it is, with nothing placed in the file for it. A count or type whose
  // data does not fit into the field thus turns the number into an offset, which may point
  // anywhere.
  e.raw = value;
  return e;
}

Bytes tiff_tag(const fx::TiffEntry& e) { return tiff(entries_with(e.tag, e)); }

Bytes tiff_text(std::uint16_t tag, std::uint32_t count, const std::string& text) {
  // The entry is made empty, then text and count are set separately, so the count may disagree
  // with the text or leave no room for a closing NUL, as with 30 letters and a count of 30.
  fx::TiffEntry e = fx::tiff_ascii(tag, "");
  e.text = text;
  e.count = count;
  return tiff_tag(e);
}

// Tags used here: 257 is the image length, 273 the strip offset, 279 the strip byte count, 283 the
// vertical resolution, 269 the document name, 306 the date. The length 0xFFFFFFFF against 40 real
// lines must be reported as 4294967255 missing, without going through them one by one. The
// unterminated name of 30 letters is cut to 20; with no date in the file, the fixed modification
// time 1647950400 shows as 22-Mar-22 12:00, as run sets UTC.
const Row tiffrows[] = {
    {"tiff_first_ifd_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(fx::fax_tiff_file({page()}, {}, first_ifd(0)).bytes); }},
    {"tiff_first_ifd_odd", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(fx::fax_tiff_file({page()}, {}, first_ifd(9)).bytes); }},
    {"tiff_first_ifd_beyond", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(fx::fax_tiff_file({page()}, {}, first_ifd(0x7FFFFFF0)).bytes); }},
    {"tiff_loop_self", [](Case& c) { c.vexpect = {e2e::warningtext(124, 1)}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_chain(1, 0)); }},
    {"tiff_loop_a_b_a", [](Case& c) { c.vexpect = {e2e::warningtext(124, 2)}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_chain(2, 0)); }},
    {"tiff_chain_120", [](Case& c) { c.vexpect = {"p.1/120"}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_chain(120)); }},
    {"tiff_count_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_count(0)); }},
    {"tiff_count_84", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_count(84)); }},
    {"tiff_count_85", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_count(85)); }},
    {"tiff_count_90", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_count(90)); }},
    {"tiff_count_65535", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_count(65535)); }},
    {"tiff_strip_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(273, 4, 1, 0))); }},
    {"tiff_strip_beyond", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(273, 4, 1, 0x70000000))); }},
    {"tiff_bytecount_0", [](Case& c) { c.vexpect = {"p.1/1"}; c.vabsent = {e2e::warningtext(13)}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(279, 4, 1, 0))); }},
    {"tiff_bytecount_wraps", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(279, 4, 1, 0xFFFFFFF0u))); }},
    {"tiff_strips_2", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(273, 4, 2, 8))); }},
    {"tiff_bytecounts_2", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(279, 4, 2, 0xFFFFFF00u))); }},
    {"tiff_length_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(fx::tiff_long(257, 0))); }},
    {"tiff_length_ffffffff", [](Case& c) { c.vexpect = {e2e::warningtext(12, 0xFFFFFFFFu - 40u)}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(fx::tiff_long(257, 0xFFFFFFFFu))); }},
    {"tiff_yres_beyond", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(283, 5, 1, 0x7FFFFFF0))); }},
    {"tiff_yres_straddles", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(283, 5, 1, 1020))); }},
    {"tiff_docname_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(269, 0, "")); }},
    {"tiff_docname_1", [](Case& c) { c.vexpect = {"A                    "}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(269, 1, "A")); }},
    {"tiff_docname_4", [](Case& c) { c.vexpect = {"ABCD                 "}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(269, 4, "ABCD")); }},
    {"tiff_docname_huge", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(269, 2, 0xFFFFFFFFu, 8))); }},
    {"tiff_docname_no_nul", [](Case& c) { c.vexpect = {std::string(20, 'N') + " 22-Mar-22 12:00"}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(269, 30, std::string(30, 'N'))); c.fax_time(1647950400); }},
    {"tiff_datetime_0", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(306, 0, "")); }},
    {"tiff_datetime_3", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(306, 3, "199")); }},
    {"tiff_datetime_huge", [](Case& c) { c.fax = "FAX.TIF"; c.fax_bytes(tiff_tag(raw(306, 2, 0xFFFFFFFFu, 8))); }},
    {"tiff_datetime_no_nul", [](Case& c) { c.vexpect = {"05-Mar-97 14:30"}; c.fax = "FAX.TIF"; c.fax_bytes(tiff_text(306, 19, "1997:03:05 14:30:00")); }},
};

std::string lines_of(const std::string& line, int n) {
  // One end-of-line code goes in front and one after each line, so n lines carry n + 1 of them and
  // the first line has a code to start from.
  std::string s = fx::eolbits();
  for (int i = 0; i < n; ++i) s += line + fx::eolbits();
  return s;
}

// Six end-of-line codes with nothing between them close a page in T.4 coding.
std::string rtc() { return repeat(fx::eolbits(), 6); }

// Runs of 1000 white and 1500 black add up to 2500 dots, past the 1728 of a line, so all 20 such
// lines are bad. As a bare file that is no fax at all, while the same data inside a container is
// still decoded as a page.
const Row coderows[] = {
    {"code_black_past_1728", [](Case& c) { nofaxfile(c, "its data gives no line of fax coding"); c.fax_bytes(bits(lines_of(fx::linebits({1000, 1500}), 20) + rtc())); }},
    {"code_makeup_past_2_32", [](Case& c) { c.vexpect = {"25% bad"};
       // 2^32 / 2560 make-up codes and more in one line: the sum never wraps to a good length.
       std::string line = repeat(fx::t4code(false, 2560), 1677722) + fx::t4code(false, 1728 % 64);
       // 1677722 codes of 2560 dots make 4294968320, which is 1024 more than 2^32, so even a
       // wrapped sum differs from 1728. Three good lines and this bad one give the 25% expected.
       c.fax_bytes(bits(lines_of(fx::linebits({1728}), 3) + line + fx::eolbits() + rtc()));
     }},
    {"code_no_eol_100MB", [](Case& c) { nofaxfile(c, "its data gives no line of fax coding"); writepattern(c.dir / c.fax, 100ull << 20, "\x55\xAA\x3C"); }},
    // The same data in a container is decoded as a page, however bad.
    {"zfax_black_past_1728", [](Case& c) { c.vexpect = {"100% bad"}; c.fax = "FAX.ZFX";
       // The same 20 overlong lines as in the first row, now behind a container header, so the
       // page is shown and each line counts as bad.
       c.fax_bytes(fx::zfax_file({bits(lines_of(fx::linebits({1000, 1500}), 20) + rtc())})); }},
    {"zfax_no_eol_100MB", [](Case& c) { c.vexpect = {e2e::warningtext(10)}; c.fax = "FAX.ZFX";
       // These three bytes never give more than three zero bits in a row, in either bit order,
       // while an end-of-line code needs eleven. At 100 MiB the file is also over the digest's
       // limit for hashing and is compared by size and time.
       writepattern(c.dir / c.fax, 100ull << 20, "\x55\xAA\x3C", fx::zfax_file({}, {.pgcount = 1})); }},
    {"zfax_000000001_repeated", [](Case& c) { c.vexpect = {e2e::warningtext(10)}; c.fax = "FAX.ZFX";
       // Eight zeros and a one come close to an end-of-line code without being one. 400000 of them
       // make 450000 bytes that have to be searched in reasonable time.
       c.fax_bytes(fx::zfax_file({bits(repeat("000000001", 400000))})); }},
    {"zfax_all_ff", [](Case& c) { c.vexpect = {e2e::warningtext(10)}; c.fax = "FAX.ZFX";
       writepattern(c.dir / c.fax, 4u << 20, "\xFF", fx::zfax_file({}, {.pgcount = 1})); }},
    {"code_million_eols", [](Case& c) { c.fax_bytes(bits(fx::linebits({1728}) + repeat(fx::eolbits(), 1000000))); }},
    {"code_000000001_repeated", [](Case& c) { nofaxfile(c, "its data gives no line of fax coding"); c.fax_bytes(bits(repeat("000000001", 400000))); }},
    {"code_zero_fill_10MB", [](Case& c) {
       Bytes b = stream();
       // Ten MiB of zero bits after the first 40 bytes. T.4 allows zeros as fill before an
       // end-of-line code, so a decoder has to get through a run of any length.
       b.insert(b.begin() + 40, 10u << 20, 0);
       c.fax_bytes(b);
     }},
    {"code_all_ff", [](Case& c) { nofaxfile(c, "its data gives no line of fax coding"); writepattern(c.dir / c.fax, 4u << 20, "\xFF"); }},
    {"code_rtc_at_0", [](Case& c) { Bytes b = bits(rtc()); Bytes s = stream(); b.insert(b.end(), s.begin(), s.end()); c.fax_bytes(b); }},
    {"code_line_at_0_L1", [](Case& c) { c.vexpect = {e2e::warningtext(14)}; c.fax_bytes(bits(lines_of(fx::linebits({1728}), 300).substr(12) + rtc()));
                                         // An end-of-line code is 12 bits, so dropping the first
                                         // 12 makes the first line begin at the very first bit of
                                         // the file. With a page length of 1 the page is divided
                                         // right there, where a position of zero is easily taken
                                         // for none.
                                         c.vargs = {c.fax, "/L1"}; c.xargs = {"-f", "pbm", "--max-length=1", c.fax}; }},
    {"code_line_at_1_L1", [](Case& c) { c.vexpect = {e2e::warningtext(14)}; Bytes b = {0x80}; Bytes s = bits(lines_of(fx::linebits({1728}), 300) + rtc());
                                         b.insert(b.end(), s.begin(), s.end()); c.fax_bytes(b);
                                         c.vargs = {c.fax, "/L1"}; c.xargs = {"-f", "pbm", "--max-length=1", c.fax}; }},
    {"code_ends_inside_code", [](Case& c) { c.vexpect = {e2e::warningtext(10)}; c.fax_bytes(bits(lines_of(fx::linebits({100, 200, 1428}), 5) + "0000001")); }},
};

// The record lies beside the fax under the same stem, and F1 opens the screen that shows its text.
// Rows whose record is absent, too short or a directory ask that no such text appear; the others
// look for the name.
const Row companionrows[] = {
    {"rec_missing", [](Case& c) { c.vabsent = {"Fax 7 from"}; c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; }},
    {"rec_0", [](Case& c) { c.vabsent = {"Fax 7 from"}; c.write("FAX.FAX", {}); c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; }},
    {"rec_501", [](Case& c) { c.vabsent = {"Fax 7 from"}; Bytes r = companion("Erika", "+49"); r.pop_back(); c.write("FAX.FAX", r);
                              // One byte is taken off a full record, which leaves 501; a record
                              // that short must be passed over whole, not shown in part.
                              c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; }},
    {"rec_502", [](Case& c) { c.write("FAX.FAX", companion("Erika Sommer", "+49 1234"));
                              c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; c.vexpect = {"Erika Sommer"}; }},
    {"rec_billion", [](Case& c) {
       fx::write_file(c.dir / "FAX.FAX", companion("Big", "+1"));
       // The file grows to 10^9 bytes while the record at its start stays. Reading it whole would
       // go beyond the 256 MiB that run allows an unsanitised program, so only the beginning can
       // be read.
       fs::resize_file(c.dir / "FAX.FAX", 1000000000ull);
       c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; c.vexpect = {"Big"};
     }},
    {"rec_directory", [](Case& c) { c.vabsent = {"Fax 7 from"}; fs::create_directory(c.dir / "FAX.FAX"); c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; }},
    {"rec_no_nul", [](Case& c) { c.write("FAX.FAX", companion(std::string(36, 'W'), std::string(40, '7')));
                                 // Of the 36 letters 28 may be shown, directly followed by the
                                 // bracket. More letters would mean that the name had run on into
                                 // what follows it.
                                 c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; c.vexpect = {std::string(28, 'W') + " ("}; }},
    {"rec_percent_escape", [](Case& c) { c.write("FAX.FAX", companion("%s%n%d\x1b[2J", "%x%%\x07"));
                                         // The percent signs must come out as text and the escape
                                         // character as a question mark, so the record can neither
                                         // act as a format nor steer the terminal.
                                         c.vargs = {c.fax, "/KORVEL"}; c.vkeys = "F1"; c.vexpect = {"%s%n%d?[2J"}; }},
};

// A page whose picture packs badly: no two neighbouring bytes alike.
fx::Bitmap stripes() {
  fx::Bitmap b(SCANPIXELS, 1100);
  // Bars 4 dots wide stand 12 apart, a byte and a half, so the bytes along a row keep changing.
  // Rows 0 to 3 start at dot 0, rows 4 to 7 at 1 and rows 8 to 11 at 2, then it begins again.
  for (int y = 0; y < b.height; ++y)
    for (int x = (y / 4) % 3; x < SCANPIXELS; x += 12) b.fill(x, y, 4, 1);
  return b;
}

// Root may write to a directory whatever its permissions say, so the rows on refused writing have
// to run the programs as another user, without the groups of the caller.
const char* NOBODY = "setpriv --reuid=nobody --regid=nogroup --clear-groups";

void readonly(Case& c) {
  // Only the group and others lose the right to write. The owner keeps it, so the test can still
  // clean up.
  fs::permissions(c.dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // The other user has to pass through the directory above to reach the fax, so the rights are
  // added to those it has.
  fs::permissions(c.dir.parent_path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  // The shell opens the files for standard output and error itself, but the snapshots are written
  // by the program, which by then runs as the other user.
  fs::permissions(c.prog.parent_path() / "scratch", fs::perms::all);
  // Without a home of its own a picture has nowhere else to go.
  c.vprefix = std::string("env HOME=/nonexistent ") + NOBODY;
}

// A picture's name must be allowed by output or the comparison of the directory fails. Rows in
// which nothing may be written leave it unset, so a half-written file left behind is caught as
// well.
const Row outputrows[] = {
    {"pcx_readonly_dir", [](Case& c) { readonly(c); c.vkeys = "P"; c.vexpect = {e16("FAX.P1", "permission denied")};
                                       c.xargs = {"-f", "pcx", c.fax}; c.xstatus = 1; c.xexpect = {"ermission denied"}; }},
    {"png_readonly_dir", [](Case& c) { readonly(c); c.viewer = false; c.xargs = {"-f", "png", c.fax};
                                       c.xstatus = 1; c.xexpect = {"ermission denied"}; }},
    // A link under the picture's name is replaced by the picture, never written through.
    {"pcx_link_replaced", [](Case& c) { fs::create_symlink("/dev/full", c.dir / "FAX.P1"); c.vkeys = "P";
                                        // Writing through the link would fail, as /dev/full
                                        // refuses all data, so this message can only come if the
                                        // link itself was replaced.
                                        c.vexpect = {"FAX.P1 written"}; c.exporter = false;
                                        c.output = [](const std::string& n) { return n == "FAX.P1"; }; }},
    {"pbm_dev_full", [](Case& c) { fs::create_symlink("/dev/full", c.dir / "FAX-1.pbm"); c.viewer = false;
                                   c.output = [](const std::string& n) { return n == "FAX-1.pbm"; }; }},
    {"pcx_full_midway", [](Case& c) {
       c.fax = "FAX.ZFX";
       c.fax_bytes(fx::zfax_file({fx::t4encode(stripes())}));
       // Room for the snapshots of the screen, not for the picture.
       c.before = "trap '' XFSZ; ulimit -f 120; ";
       c.vkeys = "P"; c.vargs = {c.fax, "/LONG"};
       c.vexpect = {e2e::errortext(17, "file too large")};
       c.output = [](const std::string& n) { return n == "FAX.P1"; };
       c.xargs = {"-f", "pcx", "--max-length=0", c.fax}; c.xstatus = 1; c.xexpect = {"too large"};
     }},
    {"png_full_midway", [](Case& c) {
       c.fax_bytes(stream(30));
       // The same limit by file size, here for a TIFF. No output name is allowed, so the exporter
       // has to remove what it had written when the write failed.
       c.before = "trap '' XFSZ; ulimit -f 4; ";
       c.viewer = false; c.xargs = {"-f", "tiff", c.fax}; c.xstatus = 1; c.xexpect = {"too large"};
     }},
    {"pcx_fax_is_target", [](Case& c) { c.fax = "X.P1"; c.fax_bytes(stream()); c.vkeys = "P";
                                        // The fax bears the very name its picture would get. As
                                        // output is not set, the fax must also come through byte
                                        // for byte the same.
                                        c.vexpect = {"X.P1", "fax file itself"};
                                        c.xargs = {"-f", "pcx", c.fax}; c.xstatus = 1; }},
    {"tiff_fax_is_target", [](Case& c) { c.fax = "X.tif"; c.fax_bytes(fx::fax_tiff_file({page()}).bytes); c.viewer = false;
                                         c.xargs = {"-f", "tiff", c.fax}; c.xstatus = 1; }},
};

// The exporter gives the system's reason as it stands, the viewer in lower case.
bool contains(const std::string& hay, const std::string& needle) {
  auto low = [](std::string t) {
    // The cast is needed because tolower is undefined for negative values, which bytes above 127
    // are where char is signed.
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  return low(hay).find(low(needle)) != std::string::npos;
}

// GoogleTest finds this by the type's namespace and prints the row's name in its messages instead
// of the raw bytes of the Row.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The one test body below is run for each row of the tables instantiated at the end.
class Table : public ::testing::TestWithParam<Row> {};

void check_sound(const char* who, const Outcome& o) {
  EXPECT_FALSE(o.sanitizer) << who << ": " << o.err;
  // run gives -1 for a death by signal, for the kill after too long a time and for an exit status
  // of 128 or more.
  EXPECT_NE(o.status, -1) << who << " was killed: " << o.err;
}

// What the row's own commands wait for came during the run.
void check_happened(const Case& c) {
  if (c.happens.empty()) return;
  EXPECT_TRUE(fs::exists(c.happens)) << "the run ended before " << c.happens.filename() << " came";
  // Removed so that the mark of the viewer's run cannot pass for the exporter's.
  fs::remove(c.happens);
}

// Two passes: the first finds files that changed or are gone, the second finds new ones. A name
// that output accepts may do all three.
void check_dir(const Case& c, const Digest& before, const Digest& after) {
  for (const auto& [name, what] : before) {
    if (c.changing.count(name) || c.output(name)) continue;
    auto it = after.find(name);
    // A fatal failure here leaves only this function; the test goes on with the next program.
    ASSERT_NE(it, after.end()) << name << " is gone";
    EXPECT_EQ(it->second, what) << name << " changed";
  }
  for (const auto& [name, what] : after) {
    if (!before.count(name)) {
      EXPECT_TRUE(c.output(name)) << name << " was written";
    }
  }
}

TEST_P(Table, IsSound) {
  e2e::TempDir root;
  Case c;
  c.dir = root / "fax";
  c.prog = root / "prog";
  fs::create_directories(c.dir);
  fs::create_directories(c.prog);
  fs::create_directories(root / "scratch");
  c.write(c.fax, stream(2));
  // The good fax is written first, so rows about language files or arguments need not make one,
  // and rows about the fax overwrite or remove it.
  GetParam().make(c);
  // A row with a language file of its own has put copies here and keeps them. The others run the
  // built programs, through public_bin_dir when a prefix changes the user.
  if (!fs::exists(c.prog / "ranfold"))
    c.prog = c.vprefix.empty() ? fs::path(RANFOLD_BIN_DIR) : testing::public_bin_dir(RANFOLD_BIN_DIR);
  // An empty list stands for the default, so the one row that really wants the viewer without
  // arguments has to be named here.
  if (c.vargs.empty() && GetParam().name != std::string("lng_help_without_end")) c.vargs = {c.fax};
  if (c.xargs.empty()) c.xargs = {"-f", "pbm", c.fax};
  std::string stem = fs::path(c.fax).stem().string();
  // The row's own rule is copied out first; a lambda that called c.output after being stored there
  // would call itself without end.
  auto named = c.output;
  c.output = [named, stem, &c](const std::string& n) {
    return named(n) || (std::find(c.xargs.begin(), c.xargs.end(), "pbm") != c.xargs.end() && pbm_of(stem, n));
  };
  // Taken after the row has made its files. All the programs are compared with this one state, so
  // a change made by the viewer is reported again after the exporter.
  Digest start = digest(c.dir);
  if (c.viewer) {
    Outcome v = run(c.dir, root / "scratch", {c.prog / "ranfold", c.vargs, c.vkeys, c.vprefix, c.before});
    check_sound("viewer", v);
    check_happened(c);
    // 0 shown, 1 something could not be had, 2 an argument not understood;
    // which one each case gives is checked with the command line's tests.
    EXPECT_TRUE(v.status >= 0 && v.status <= 2) << v.text();
    for (const std::string& s : c.vexpect) EXPECT_TRUE(contains(v.text(), s)) << "missing: " << s << "\n" << v.text();
    for (const std::string& s : c.vabsent) EXPECT_FALSE(contains(v.text(), s)) << "shown: " << s << "\n" << v.text();
    check_dir(c, start, digest(c.dir));
  }
  if (c.exporter) {
    Outcome x = run(c.dir, root / "scratch", {c.prog / "ranfold-export", c.xargs, "", c.vprefix, c.before});
    check_sound("exporter", x);
    check_happened(c);
    // Rows that set no status accept success or a plain refusal; anything else would be a crash or
    // an undocumented code.
    if (c.xstatus == -2)
      EXPECT_TRUE(x.status == 0 || x.status == 1) << x.text();
    else
      EXPECT_EQ(x.status, c.xstatus) << x.text();
    if (x.status == 1) {
      EXPECT_NE(x.err.find(c.xnames.empty() ? c.fax : c.xnames), std::string::npos) << "no file named: " << x.err;
    }
    for (const std::string& s : c.xexpect) EXPECT_TRUE(contains(x.text(), s)) << "missing: " << s << "\n" << x.text();
    check_dir(c, start, digest(c.dir));
  }
  // The file managers' thumbnailer reads the same files: a picture or a
  // refusal that names the file, nothing written beside it. Rows whose own
  // commands change the file while it is read are the other programs'.
  if (c.exporter && c.before.empty() && c.vprefix.empty() && !c.fax.empty()) {
    // The picture goes to the scratch directory, so the fax directory must not gain a single file,
    // except for the names output allows.
    fs::path picture = root / "scratch" / "thumbnail.png";
    // This one always comes from the build directory, even when the row has copies of the other
    // programs, so it does not run beside the row's language file.
    Outcome t = run(c.dir, root / "scratch",
                    {fs::path(RANFOLD_BIN_DIR) / "ranfold-thumbnailer", {"-s", "128", c.fax, picture.string()}, "", "", ""});
    check_sound("thumbnailer", t);
    EXPECT_TRUE(t.status == 0 || t.status == 1) << t.text();
    if (t.status == 1) {
      EXPECT_NE(t.err.find(c.fax), std::string::npos) << "no file named: " << t.err;
    }
    if (t.status == 0) {
      EXPECT_TRUE(fs::exists(picture)) << "no picture and no complaint";
    }
    check_dir(c, start, digest(c.dir));
  }
}

// GoogleTest takes only letters, digits and underscores in these names, so arg_B-1 becomes
// arg_B_1. Two rows of one table must still differ after that.
std::string rowname(const ::testing::TestParamInfo<Row>& i) {
  std::string s = i.param.name;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

// Each table is a group of its own, so a row can be picked by a name such as
// Language/Table.IsSound/lng_missing. A new table of rows runs only once it has a line here.
INSTANTIATE_TEST_SUITE_P(Language, Table, ::testing::ValuesIn(languagerows), rowname);
INSTANTIATE_TEST_SUITE_P(CommandLine, Table, ::testing::ValuesIn(commandrows), rowname);
INSTANTIATE_TEST_SUITE_P(Container, Table, ::testing::ValuesIn(containerrows), rowname);
INSTANTIATE_TEST_SUITE_P(Headers, Table, ::testing::ValuesIn(headerrows), rowname);
INSTANTIATE_TEST_SUITE_P(Tiff, Table, ::testing::ValuesIn(tiffrows), rowname);
INSTANTIATE_TEST_SUITE_P(CodedStream, Table, ::testing::ValuesIn(coderows), rowname);
INSTANTIATE_TEST_SUITE_P(Companion, Table, ::testing::ValuesIn(companionrows), rowname);
INSTANTIATE_TEST_SUITE_P(Outputs, Table, ::testing::ValuesIn(outputrows), rowname);

}  // namespace
}  // namespace ranfold::badinput
