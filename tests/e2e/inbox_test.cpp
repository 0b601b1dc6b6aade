// A folder given to the viewer: the list of the faxes in it, opening one
// and paging on to the next, the marks kept in the state folder, and faxes
// that arrive while the list is open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace ranfold::e2e {
namespace {

using ranfold::testing::quoted;

std::string readall(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One row of the list dump as its columns.
struct Row {
  bool selected = false;
  char mark = ' ';
  std::string date, name, sender, pages, bad, size;
};

std::string field(const std::string& line, std::size_t at, std::size_t width) {
  std::string s = line.size() > at ? line.substr(at, width) : "";
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

std::vector<Row> rows(const fs::path& dump) {
  std::istringstream in(readall(dump));
  std::string line;
  std::vector<Row> out;
  for (int n = 0; std::getline(in, line) && !line.empty(); ++n) {
    if (n < 2) continue;  // the title and the column names
    Row r;
    r.selected = line[0] == '>';
    r.mark = line.size() > 1 ? line[1] : ' ';
    r.date = field(line, 3, 15);
    r.name = field(line, 19, 12);
    r.sender = field(line, 32, 20);
    r.pages = field(line, 53, 5);
    r.bad = field(line, 59, 4);
    r.size = field(line, 64, 8);
    out.push_back(r);
  }
  return out;
}

// The folder of a user's faxes: the samples, each received at a time of
// its own (newest first: the order of this table), among files that are
// no fax, and a subfolder.
struct Sample {
  const char* name;
  int pages;
};
constexpr Sample received[] = {{"MEMO.GR3", 3}, {"LETTER.ZFX", 2}, {"FORM.QFX", 2},
                               {"LONG.TIF", 1}, {"NOISY.SFX", 2},  {"REPORT.K01", 2}};
constexpr std::time_t FIRSTTIME = 1772366400;  // 2026-03-01 12:00 UTC

fs::path samples() { return fs::path(RANFOLD_SOURCE_DIR) / "samples"; }

void settime(const fs::path& p, std::time_t t) {
  // Converted exactly: a difference of two clocks read one after the other
  // can put the time just before the minute it names.
  fs::last_write_time(p, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t)));
}

fs::path makebox(const fs::path& root) {
  fs::path box = root / "box";
  fs::create_directories(box / "old");
  std::time_t t = FIRSTTIME + 3600 * static_cast<std::time_t>(std::size(received));
  for (const Sample& s : received) {
    fs::copy_file(samples() / s.name, box / s.name);
    settime(box / s.name, t);
    t -= 3600;
  }
  // Companion records: REPORT.K01's own, and one given to LETTER.ZFX, which
  // names no sender itself.
  fs::copy_file(samples() / "REPORT.FAX", box / "REPORT.FAX");
  fs::copy_file(samples() / "REPORT.FAX", box / "LETTER.FAX");
  fs::copy_file(samples() / "MEMO.GR3", box / "old" / "MEMO.GR3");
  std::ofstream(box / "notes.txt") << "Call the bank back on Monday.\n";
  std::ofstream(box / "LOOKS.GR3");  // empty: a fax by its name only
  std::ofstream junk(box / "random.bin", std::ios::binary);
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) junk.put(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  return box;
}

struct Folder {
  fs::path root, box, dump, state;
  // The session bus the viewer is given; none unless a test gives one, so
  // that no test tells the desktop of the test's faxes.
  std::string bus;
  std::string env;  // more of the viewer's environment
};

std::string command(const Folder& r, const std::string& keys, const std::string& extra) {
  return "cd " + quoted(r.root.string()) + " && TZ=UTC RANFOLD_VIDEO=headless XDG_RUNTIME_DIR= DBUS_SESSION_BUS_ADDRESS=" + quoted(r.bus) +
         " XDG_DATA_HOME=" + quoted((r.root / "data").string()) + " XDG_STATE_HOME=" + quoted(r.state.string()) +
         " RANFOLD_LIST_DUMP=" + quoted(r.dump.string()) + " RANFOLD_KEYS=" + quoted(keys) + " " + r.env + " " +
         quoted((fs::path(RANFOLD_BIN_DIR) / "ranfold").string()) + " " + extra + quoted(r.box.string()) +
         " >" + quoted((r.root / "out.txt").string()) + " 2>" + quoted((r.root / "err.txt").string()) + " </dev/null";
}

int run(const Folder& r, const std::string& keys, const std::string& extra = "") {
  fs::create_directories(r.root / "data");
  int rc = std::system(command(r, keys, extra).c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

Folder setup(const TempDir& dir) {
  Folder r{dir.root(), makebox(dir.root()), dir.root() / "list.txt", dir.root() / "state", {}, {}};
  fs::create_directories(r.state);
  return r;
}

std::string dostime(std::time_t t) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%s-%02d %02d:%02d", tm.tm_mday, months[tm.tm_mon], tm.tm_year % 100, tm.tm_hour,
                tm.tm_min);
  return buf;
}

TEST(Inbox, ListsTheFaxesByContentNewestFirst) {
  TempDir dir;
  Folder r = setup(dir);
  ASSERT_EQ(run(r, "Esc"), 0) << readall(r.root / "err.txt");
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received)) << readall(r.dump);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Row& row = list[i];
    SCOPED_TRACE(received[i].name);
    EXPECT_EQ(row.name, received[i].name);
    EXPECT_EQ(row.pages, std::to_string(received[i].pages));
    EXPECT_EQ(row.mark, '*');  // none read yet
    EXPECT_EQ(row.selected, i == 0);
    auto bytes = fs::file_size(r.box / row.name);
    EXPECT_EQ(row.size, bytes < 10000 ? std::to_string(bytes) + " B" : std::to_string((bytes + 512) / 1024) + " KiB");
    EXPECT_EQ(row.bad, std::string(row.name == "NOISY.SFX" ? "1%" : "0%"));
  }
  // A file without a date of its own is dated by the file system.
  EXPECT_EQ(list[0].date, dostime(FIRSTTIME + 3600 * 6));
  // The sender of the companion record, as its own bytes hold it, for a fax
  // that names none; a fax's own record goes first.
  std::string rec = readall(r.box / "LETTER.FAX");
  std::string from = rec.substr(2, 36).c_str();
  EXPECT_EQ(list[1].sender, from.substr(0, 20));
  EXPECT_FALSE(list[5].sender.empty());
  EXPECT_NE(list[5].sender, list[1].sender);
  EXPECT_EQ(list[2].sender, "");
  // The marks are in the state folder, never beside the faxes.
  EXPECT_FALSE(fs::exists(r.box / ".ranfold"));
}

TEST(Inbox, PagingPastTheLastPageGoesOnToTheNextFax) {
  TempDir dir;
  Folder r = setup(dir);
  // The second fax (two pages), its second page, then past it: the third.
  ASSERT_EQ(run(r, "Down Enter + + Esc Esc"), 0) << readall(r.root / "err.txt");
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received));
  EXPECT_EQ(list[0].mark, '*');
  EXPECT_EQ(list[1].mark, ' ');  // viewed, so read
  EXPECT_EQ(list[2].mark, ' ');
  EXPECT_EQ(list[3].mark, '*');
  EXPECT_TRUE(list[2].selected);  // the list comes back on the fax on view
  // The marks last: a new run of the list shows them.
  ASSERT_EQ(run(r, "Esc"), 0);
  list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received));
  EXPECT_EQ(list[1].mark, ' ');
  EXPECT_EQ(list[2].mark, ' ');
  EXPECT_EQ(list[0].mark, '*');
}

TEST(Inbox, TheSortOrderAndNotesLast) {
  TempDir dir;
  Folder r = setup(dir);
  // By sender, then a note on the first.
  ASSERT_EQ(run(r, "S N P a i d Enter Esc"), 0) << readall(r.root / "err.txt");
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received));
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].sender, list[i].sender);
  std::string first = list[0].name;
  ASSERT_EQ(run(r, "Esc"), 0);
  std::string text = readall(r.dump);
  EXPECT_NE(text.find("by sender"), std::string::npos) << text;
  list = rows(r.dump);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].name, first);
  EXPECT_NE(text.find(" Paid"), std::string::npos) << text;
}

std::vector<std::string> names(const std::vector<Row>& list) {
  std::vector<std::string> out;
  for (const Row& row : list) out.push_back(row.name);
  return out;
}

TEST(Inbox, DeleteMovesToTheTrashAndUndoBringsBack) {
  TempDir dir;
  Folder r = setup(dir);
  std::string bytes = readall(r.box / "MEMO.GR3");
  fs::path trash = r.root / "data" / "Trash";
  ASSERT_EQ(run(r, "Del Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_FALSE(fs::exists(r.box / "MEMO.GR3"));
  EXPECT_EQ(readall(trash / "files" / "MEMO.GR3"), bytes);
  std::string info = readall(trash / "info" / "MEMO.GR3.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (r.box / "MEMO.GR3").string() + "\nDeletionDate=", 0), 0u) << info;
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received) - 1);
  EXPECT_EQ(list[0].name, "LETTER.ZFX");

  // Back from the trash by the undo key, in the same run.
  fs::remove(trash / "files" / "MEMO.GR3");
  fs::remove(trash / "info" / "MEMO.GR3.trashinfo");
  fs::copy_file(samples() / "MEMO.GR3", r.box / "MEMO.GR3");
  settime(r.box / "MEMO.GR3", FIRSTTIME + 3600 * 6);
  ASSERT_EQ(run(r, "Del U Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(readall(r.box / "MEMO.GR3"), bytes);
  EXPECT_FALSE(fs::exists(trash / "files" / "MEMO.GR3"));
  EXPECT_FALSE(fs::exists(trash / "info" / "MEMO.GR3.trashinfo"));
  list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received));
  EXPECT_EQ(list[0].name, "MEMO.GR3");
  EXPECT_NE(list[0].mark, 'N');  // back, not new
}

TEST(Inbox, MoveToASubfolderAndBack) {
  TempDir dir;
  Folder r = setup(dir);
  std::string letter = readall(r.box / "LETTER.ZFX");
  // Moved and the move undone: as it was.
  ASSERT_EQ(run(r, "Down M o l d Enter U Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(readall(r.box / "LETTER.ZFX"), letter);
  EXPECT_FALSE(fs::exists(r.box / "old" / "LETTER.ZFX"));
  EXPECT_EQ(rows(r.dump).size(), std::size(received));
  // Moved: in the subfolder, out of the list.
  ASSERT_EQ(run(r, "Down M o l d Enter Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_FALSE(fs::exists(r.box / "LETTER.ZFX"));
  EXPECT_EQ(readall(r.box / "old" / "LETTER.ZFX"), letter);
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received) - 1);
  EXPECT_EQ(names(list)[1], "FORM.QFX");
  // A name taken in the subfolder is not replaced, and the fax stays.
  std::ofstream(r.box / "old" / "MEMO.GR3", std::ios::trunc) << "kept";
  ASSERT_EQ(run(r, "M o l d Enter Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(readall(r.box / "old" / "MEMO.GR3"), "kept");
  EXPECT_TRUE(fs::exists(r.box / "MEMO.GR3"));
  EXPECT_EQ(rows(r.dump).size(), std::size(received) - 1);
}

// Polls for the file with a generous deadline: only fails if it never comes.
bool appears(const fs::path& p) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(Inbox, AFaxCopiedInAppearsMarkedNewAndRunsTheProgram) {
  TempDir dir;
  Folder r = setup(dir);
  fs::path told = r.root / "told.txt";
  fs::path program = r.root / "on new";
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" > '" << told.string() << ".tmp' && mv '" << told.string()
                         << ".tmp' '" << told.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  // A name a shell would take apart: the program must get it as it is.
  const std::string name = "new fax; echo $HOME.GR3";
  int status = -1;
  std::thread viewer([&] { status = run(r, "until:" + told.string() + " Esc", "--on-new=" + quoted(program.string()) + " "); });
  bool listed = appears(r.dump);
  if (listed) fs::copy_file(samples() / "MEMO.GR3", r.box / name);
  viewer.join();
  ASSERT_TRUE(listed) << readall(r.root / "err.txt");
  ASSERT_EQ(status, 0) << readall(r.root / "err.txt");
  ASSERT_TRUE(fs::exists(told)) << readall(r.root / "err.txt");
  EXPECT_EQ(readall(told), "1:" + (r.box / name).string() + "\n");
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), std::size(received) + 1) << readall(r.dump);
  // Copied in just now: the newest, and marked new.
  EXPECT_EQ(list[0].name, name.substr(0, 12));
  EXPECT_EQ(list[0].mark, 'N');
  EXPECT_EQ(list[0].pages, "3");
}

// The folders beside the list, as the dump has them after its blank row.
std::vector<std::string> folders(const fs::path& dump) {
  std::istringstream in(readall(dump));
  std::string line;
  while (std::getline(in, line) && !line.empty()) {
  }
  std::getline(in, line);  // "Folders:"
  std::vector<std::string> out;
  while (std::getline(in, line) && !line.empty()) out.push_back(line);
  return out;
}

std::string title(const fs::path& dump) {
  std::istringstream in(readall(dump));
  std::string line;
  std::getline(in, line);
  return line;
}

// A run of the viewer whose key script waits at each at(STEP) for the
// test, which looks at the list in between: waitfor() waits until the list
// is read and what it shows holds (the keys before have been handled and
// drawn), go() lets the script go on.
class Steps {
 public:
  explicit Steps(const Folder& r) : r_(r) {}
  ~Steps() {
    // A test that stopped early lets the script run out.
    for (const std::string& s : marks_) go(s);
    if (viewer_.joinable()) viewer_.join();
  }
  std::string at(const std::string& step) {
    marks_.push_back(step);
    return " until:" + (r_.root / step).string() + " ";
  }
  void start(const std::string& keys) {
    viewer_ = std::thread([this, keys] { status_ = run(r_, keys); });
  }
  bool waitfor(const std::function<bool()>& shown) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(r_.dump) || title(r_.dump).find("reading...") != std::string::npos || !shown()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  bool waitfor(const std::string& intitle) {
    return waitfor([&] { return title(r_.dump).find(intitle) != std::string::npos; });
  }
  void go(const std::string& step) { std::ofstream(r_.root / step) << "go\n"; }
  int finish() {
    viewer_.join();
    for (const std::string& s : marks_) fs::remove(r_.root / s);
    marks_.clear();
    return status_;
  }

 private:
  const Folder& r_;
  std::vector<std::string> marks_;
  std::thread viewer_;
  int status_ = -1;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The rows of `all` whose name or sender hold `text` in any case, in order.
std::vector<std::string> holding(const std::vector<Row>& all, const std::string& text) {
  std::vector<std::string> out;
  for (const Row& row : all)
    if (lower(row.name).find(lower(text)) != std::string::npos || lower(row.sender).find(lower(text)) != std::string::npos)
      out.push_back(row.name);
  return out;
}

TEST(Inbox, TypingAfterASlashFiltersTheList) {
  TempDir dir;
  Folder r = setup(dir);
  ASSERT_EQ(run(r, "Esc"), 0) << readall(r.root / "err.txt");
  std::vector<Row> all = rows(r.dump);
  ASSERT_EQ(all.size(), std::size(received));
  // Filters that pick by name, by sender, both, and none.
  std::string from = all[1].sender.substr(0, 4);
  for (const std::string& text : {std::string("Le"), std::string("R"), from, std::string("QFX"), std::string("zz9")}) {
    SCOPED_TRACE(text);
    std::vector<std::string> want = holding(all, text);
    std::string keys = "/";
    for (char c : text) keys += std::string(" ") + c;
    Steps v(r);
    v.start(keys + v.at("typed") + "Enter" + v.at("kept") + "Esc" + v.at("cleared") + "Esc");
    ASSERT_TRUE(v.waitfor("Filter: " + text + "_")) << readall(r.dump);
    EXPECT_EQ(names(rows(r.dump)), want) << readall(r.dump);
    v.go("typed");
    ASSERT_TRUE(v.waitfor("with \"" + lower(text) + "\"")) << readall(r.dump);
    EXPECT_EQ(names(rows(r.dump)), want);
    v.go("kept");
    // Esc clears the filter; the second leaves.
    ASSERT_TRUE(v.waitfor(std::to_string(all.size()) + " faxes, by")) << readall(r.dump);
    EXPECT_EQ(names(rows(r.dump)), names(all));
    v.go("cleared");
    EXPECT_EQ(v.finish(), 0) << readall(r.root / "err.txt");
  }
}

TEST(Inbox, TheFilterIsEditedAndTheLettersStayCommands) {
  TempDir dir;
  Folder r = setup(dir);
  ASSERT_EQ(run(r, "Esc"), 0) << readall(r.root / "err.txt");
  std::vector<std::string> want = holding(rows(r.dump), "e");
  ASSERT_GE(want.size(), 2u);
  ASSERT_LT(want.size(), std::size(received));
  // "EX" then BackSpace: "E". S after Enter sorts the filtered list by
  // sender, N writes a note on its first.
  Steps v(r);
  v.start("/ E X BackSpace" + v.at("a") + "Enter S N x Enter" + v.at("b") + "Esc Esc");
  ASSERT_TRUE(v.waitfor("Filter: E_")) << readall(r.dump);
  EXPECT_EQ(names(rows(r.dump)), want) << readall(r.dump);
  v.go("a");
  ASSERT_TRUE(v.waitfor([&] {
    std::string text = readall(r.dump);
    return title(r.dump).find("with \"e\", by sender") != std::string::npos && text.find(" x\n") != std::string::npos;
  })) << readall(r.dump);
  std::vector<Row> list = rows(r.dump);
  ASSERT_EQ(list.size(), want.size());
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].sender, list[i].sender);
  v.go("b");
  EXPECT_EQ(v.finish(), 0) << readall(r.root / "err.txt");
}

TEST(Inbox, SubfoldersShowBesideTheListAndOpenAsTheList) {
  TempDir dir;
  Folder r = setup(dir);
  fs::create_directories(r.box / "done" / "deeper");
  fs::copy_file(samples() / "NOISY.SFX", r.box / "done" / "NOISY.SFX");
  fs::copy_file(samples() / "LONG.TIF", r.box / "done" / "LONG.TIF");
  std::ofstream(r.box / "done" / "readme.txt") << "not a fax\n";
  using Names = std::vector<std::string>;
  auto showing = [&](const std::string& folder, std::size_t faxes, const Names& beside) {
    return [&r, folder, faxes, beside] {
      return title(r.dump).rfind(folder + ": " + std::to_string(faxes) + " faxes", 0) == 0 && folders(r.dump) == beside;
    };
  };
  // Tab to the folders, Enter on the first ("done"), Enter on its
  // "deeper", Backspace up, Enter on "..": back in the folder given, where
  // Backspace goes no higher.
  Steps v(r);
  v.start("Tab" + v.at("1") + "Enter" + v.at("2") + "Tab Down Enter" + v.at("3") + "BackSpace" + v.at("4") +
          "Tab Enter" + v.at("5") + "BackSpace" + v.at("6") + "Esc");
  std::string box = r.box.string(), done = (r.box / "done").string();
  ASSERT_TRUE(v.waitfor(showing(box, 6, {">done (2)", " old (1)"}))) << readall(r.dump);
  // With the folders chosen, no fax is.
  for (const Row& row : rows(r.dump)) EXPECT_FALSE(row.selected);
  v.go("1");
  ASSERT_TRUE(v.waitfor(showing(done, 2, {" ..", " deeper (0)"}))) << readall(r.dump);
  Names in = names(rows(r.dump));
  std::sort(in.begin(), in.end());
  EXPECT_EQ(in, (Names{"LONG.TIF", "NOISY.SFX"}));
  v.go("2");
  ASSERT_TRUE(v.waitfor(showing(done + "/deeper", 0, {" .."}))) << readall(r.dump);
  v.go("3");
  ASSERT_TRUE(v.waitfor(showing(done, 2, {" ..", " deeper (0)"}))) << readall(r.dump);
  v.go("4");
  ASSERT_TRUE(v.waitfor(showing(box, 6, {" done (2)", " old (1)"}))) << readall(r.dump);
  v.go("5");
  ASSERT_TRUE(v.waitfor(showing(box, 6, {" done (2)", " old (1)"}))) << readall(r.dump);
  v.go("6");
  EXPECT_EQ(v.finish(), 0) << readall(r.root / "err.txt");
}

TEST(Inbox, AFaxMovesIntoTheSubfolderChosenBesideTheList) {
  TempDir dir;
  Folder r = setup(dir);
  std::string letter = readall(r.box / "LETTER.ZFX");
  // The second fax, then the folders: Tab, M moves it into "old"; U back.
  Steps v(r);
  v.start("Down Tab M" + v.at("moved") + "U" + v.at("back") + "Esc");
  ASSERT_TRUE(v.waitfor([&] { return folders(r.dump) == std::vector<std::string>{">old (2)"}; })) << readall(r.dump);
  EXPECT_EQ(rows(r.dump).size(), std::size(received) - 1);
  EXPECT_EQ(readall(r.box / "old" / "LETTER.ZFX"), letter);
  EXPECT_FALSE(fs::exists(r.box / "LETTER.ZFX"));
  v.go("moved");
  ASSERT_TRUE(v.waitfor([&] { return folders(r.dump) == std::vector<std::string>{">old (1)"}; })) << readall(r.dump);
  EXPECT_EQ(rows(r.dump).size(), std::size(received));
  EXPECT_EQ(readall(r.box / "LETTER.ZFX"), letter);
  v.go("back");
  EXPECT_EQ(v.finish(), 0) << readall(r.root / "err.txt");
}

TEST(Inbox, AFolderDroppedOpensAsTheList) {
  TempDir dir;
  Folder r = setup(dir);
  fs::path other = r.root / "other";
  fs::create_directories(other / "sub");
  fs::copy_file(samples() / "FORM.QFX", other / "FORM.QFX");
  fs::copy_file(samples() / "REPORT.K01", other / "REPORT.K01");
  fs::copy_file(samples() / "LETTER.ZFX", r.root / "LETTER.ZFX");
  fs::path dropdump = r.root / "dropped.txt";
  // Dropped on the page view of a fax of the command line: the list of the
  // folder, which is now the top one (no way up from it).
  Folder onpage{r.root, r.root / "LETTER.ZFX", dropdump, r.state, {}, {}};
  ASSERT_EQ(run(onpage, "drop:" + other.string() + " Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(title(dropdump).rfind(other.string() + ": 2 faxes", 0), 0u) << readall(dropdump);
  std::vector<std::string> got = names(rows(dropdump));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"FORM.QFX", "REPORT.K01"}));
  EXPECT_EQ(folders(dropdump), (std::vector<std::string>{" sub (0)"}));
  // Dropped on a list: the folder's list, with no way up either; from a fax
  // of it, too.
  ASSERT_EQ(run(r, "Tab Enter drop:" + other.string() + " Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(title(r.dump).rfind(other.string() + ": 2 faxes", 0), 0u) << readall(r.dump);
  EXPECT_EQ(folders(r.dump), (std::vector<std::string>{" sub (0)"}));
  ASSERT_EQ(run(r, "Enter drop:" + other.string() + " Esc"), 0) << readall(r.root / "err.txt");
  EXPECT_EQ(title(r.dump).rfind(other.string() + ": 2 faxes", 0), 0u) << readall(r.dump);
}

// Where the page view draws the list's panel, as the dump tells it: the
// view's pixel at the middle of the panel's row and column.
struct Cells {
  int x = -1, y = -1, w = 0, h = 0;
  std::string at(int row, int col) const {
    return std::to_string(x + col * w + w / 2) + "," + std::to_string(y + row * h + h / 2);
  }
};

Cells cells(const fs::path& dump) {
  Cells c;
  std::string text = readall(dump);
  auto at = text.find("\nCells: ");
  if (at != std::string::npos) std::sscanf(text.c_str() + at, "\nCells: %d,%d %dx%d", &c.x, &c.y, &c.w, &c.h);
  return c;
}

// The panel's rows: the column names, then the faxes; its columns: the
// list's 80, " | ", then the folders.
constexpr int FAXCOL = 20, FOLDERCOL = 84;
int faxrow(int i) { return 1 + i; }
int folderrow(int i) { return 1 + i; }

// The brightest grey of a character cell of a PGM snapshot of the view.
int brightest(const fs::path& pgm, const Cells& c, int row, int col) {
  std::string p = readall(pgm);
  int w = 0, h = 0, n = 0;
  if (std::sscanf(p.c_str(), "P5 %d %d 255%n", &w, &h, &n) != 2 || p.size() < static_cast<std::size_t>(n + 1 + w * h)) return -1;
  int most = 0;
  for (int y = c.y + row * c.h; y < c.y + (row + 1) * c.h && y < h; ++y)
    for (int x = c.x + col * c.w; x < c.x + (col + 1) * c.w && x < w; ++x)
      most = std::max(most, static_cast<int>(static_cast<unsigned char>(p[static_cast<std::size_t>(n + 1 + y * w + x)])));
  return most;
}

// The list in the page view of a window of this size, and where it draws.
Cells pageview(Folder& r) {
  r.env = "RANFOLD_VIEW=page RANFOLD_SIZE=1280x960";
  if (run(r, "Esc") != 0) return {};
  return cells(r.dump);
}

TEST(Inbox, AFaxDraggedOntoASubfolderMovesIntoItAndUBringsItBack) {
  TempDir dir;
  Folder r = setup(dir);
  Cells c = pageview(r);
  ASSERT_GT(c.w, 0) << readall(r.dump);
  std::string letter = readall(r.box / "LETTER.ZFX");
  using Names = std::vector<std::string>;
  // LETTER.ZFX, the second fax, pressed on, dragged over the list onto
  // "old", let go there; then U.
  std::string onold = c.at(folderrow(0), FOLDERCOL);
  Steps v(r);
  fs::path before = r.root / "before.pgm", over = r.root / "over.pgm";
  v.start("snap:" + before.string() + " press:" + c.at(faxrow(1), FAXCOL) + " move:" + c.at(faxrow(3), FAXCOL) +
          " move:" + onold + " snap:" + over.string() + v.at("over") +
          "release:" + onold + v.at("moved") + "U" + v.at("back") + "Esc");
  // Over the folder: it is marked, and the title tells what letting go does.
  ASSERT_TRUE(v.waitfor("Let go to move LETTER.ZFX into old")) << readall(r.dump);
  EXPECT_EQ(folders(r.dump), Names{"+old (1)"});
  EXPECT_TRUE(rows(r.dump)[1].selected);
  EXPECT_TRUE(fs::exists(r.box / "LETTER.ZFX"));
  // The mark is drawn where the dump says the folder's row begins: the
  // cell before its name, blank until then.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (brightest(over, c, 0, 0) < 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(brightest(before, c, folderrow(0), FOLDERCOL - 1), brightest(before, c, folderrow(3), FOLDERCOL - 1));
  EXPECT_GT(brightest(over, c, folderrow(0), FOLDERCOL - 1), brightest(before, c, folderrow(0), FOLDERCOL - 1));
  EXPECT_GT(brightest(over, c, folderrow(0), FOLDERCOL), brightest(over, c, folderrow(0), FOLDERCOL - 2));
  v.go("over");
  ASSERT_TRUE(v.waitfor([&] { return folders(r.dump) == Names{" old (2)"}; })) << readall(r.dump);
  EXPECT_FALSE(fs::exists(r.box / "LETTER.ZFX"));
  EXPECT_EQ(readall(r.box / "old" / "LETTER.ZFX"), letter);
  Names left = names(rows(r.dump));
  EXPECT_EQ(left, (Names{"MEMO.GR3", "FORM.QFX", "LONG.TIF", "NOISY.SFX", "REPORT.K01"}));
  EXPECT_EQ(title(r.dump).rfind(r.box.string() + ": 5 faxes", 0), 0u) << readall(r.dump);
  v.go("moved");
  ASSERT_TRUE(v.waitfor([&] { return folders(r.dump) == Names{" old (1)"}; })) << readall(r.dump);
  EXPECT_EQ(readall(r.box / "LETTER.ZFX"), letter);
  EXPECT_FALSE(fs::exists(r.box / "old" / "LETTER.ZFX"));
  EXPECT_EQ(rows(r.dump).size(), std::size(received));
  v.go("back");
  EXPECT_EQ(v.finish(), 0) << readall(r.root / "err.txt");
}

TEST(Inbox, AFaxLetGoAnywhereButOnAFolderStaysAndAClickChoosesItsRow) {
  TempDir dir;
  Folder r = setup(dir);
  Cells c = pageview(r);
  ASSERT_GT(c.w, 0) << readall(r.dump);
  std::string from = c.at(faxrow(1), FAXCOL);
  struct Case {
    const char* what;
    std::string at;
    int selected;  // the fax chosen after it
  };
  const Case cases[] = {
      {"on another fax", c.at(faxrow(4), FAXCOL), 1},
      {"on the column names", c.at(0, FAXCOL), 1},
      {"on the folders' title", c.at(0, FOLDERCOL), 1},
      {"under the folders", c.at(folderrow(3), FOLDERCOL), 1},
      {"outside the panel", "4,900", 1},
      {"where it was pressed", from, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(run(r, "press:" + from + " move:" + c.at(faxrow(2), 10) + " move:" + k.at + " release:" + k.at + " Esc"), 0)
        << readall(r.root / "err.txt");
    std::vector<Row> list = rows(r.dump);
    ASSERT_EQ(list.size(), std::size(received)) << readall(r.dump);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].selected, static_cast<int>(i) == k.selected);
    EXPECT_EQ(folders(r.dump), std::vector<std::string>{" old (1)"});
    EXPECT_FALSE(fs::exists(r.box / "old" / "LETTER.ZFX"));
    EXPECT_EQ(title(r.dump).rfind(r.box.string() + ": 6 faxes", 0), 0u) << readall(r.dump);
  }
  // A click chooses the row it is on, and one on a folder the folder.
  ASSERT_EQ(run(r, "click:" + c.at(faxrow(4), FAXCOL) + " Esc"), 0);
  EXPECT_TRUE(rows(r.dump)[4].selected) << readall(r.dump);
  ASSERT_EQ(run(r, "press:" + c.at(faxrow(2), FAXCOL) + " release:" + c.at(faxrow(2), FAXCOL) + " Esc"), 0);
  EXPECT_TRUE(rows(r.dump)[2].selected) << readall(r.dump);
  ASSERT_EQ(run(r, "click:" + c.at(folderrow(0), FOLDERCOL) + " Esc"), 0);
  EXPECT_EQ(folders(r.dump), std::vector<std::string>{">old (1)"});
}

// A program of the test's own, its output read from a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child spawn(const std::vector<std::string>& args) {
  int p[2];
  if (pipe(p) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(p[1], 1);
    close(p[0]);
    close(p[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(p[1]);
  return Child{pid, p[0]};
}

void stop(Child& c) {
  if (c.pid <= 0) return;
  kill(c.pid, SIGTERM);
  waitpid(c.pid, nullptr, 0);
  close(c.out);
  c.pid = -1;
}

// A session bus of the test's own, with a notification service that
// records what it is sent.
class PrivateBus {
 public:
  explicit PrivateBus(const fs::path& dir) : record_(dir / "notified.txt") {
    bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + (dir / "bus").string(), "--print-address=1"});
    if (bus_.pid <= 0) return;
    // The daemon prints its address once it listens.
    char c;
    while (read(bus_.out, &c, 1) == 1 && c != '\n') address_ += c;
    if (address_.empty()) return;
    fs::path ready = dir / "service-ready";
    service_ = spawn({(fs::path(RANFOLD_TESTTOOLS_DIR) / "notifyrecorder").string(), address_, record_.string(), ready.string()});
    serving_ = appears(ready);
  }
  ~PrivateBus() {
    stop(service_);
    stop(bus_);
  }
  bool serving() const { return serving_; }
  const std::string& address() const { return address_; }
  const fs::path& record() const { return record_; }

 private:
  fs::path record_;
  Child bus_, service_;
  std::string address_;
  bool serving_ = false;
};

TEST(Inbox, AFaxCopiedInIsToldToTheDesktop) {
  TempDir dir;
  Folder r = setup(dir);
  PrivateBus bus(r.root);
  ASSERT_TRUE(bus.serving()) << "no private bus: dbus-daemon and the recorder must run";
  r.bus = bus.address();
  int status = -1;
  std::thread viewer([&] { status = run(r, "until:" + bus.record().string() + " Esc"); });
  bool listed = appears(r.dump);
  if (listed) fs::copy_file(samples() / "NOISY.SFX", r.box / "fresh.SFX");
  viewer.join();
  ASSERT_TRUE(listed) << readall(r.root / "err.txt");
  ASSERT_EQ(status, 0) << readall(r.root / "err.txt");
  // One notification, for the new fax alone, naming its sender and pages as
  // the list shows them, and its file.
  std::vector<Row> list = rows(r.dump);
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(list[0].mark, 'N');
  std::string told = readall(bus.record());
  EXPECT_EQ(told, "New fax from " + list[0].sender + "\t" + list[0].name + ", " + list[0].pages + " pages\tRanfold\n");
  EXPECT_EQ(told, "New fax from +49 30 8890 1234\tfresh.SFX, 2 pages\tRanfold\n");
}

TEST(Inbox, WithoutABusNoFaxIsToldAndNothingIsSaid) {
  TempDir dir;
  Folder r = setup(dir);
  fs::path told = r.root / "told.txt";
  fs::path program = r.root / "on-new";
  std::ofstream(program) << "#!/bin/sh\ntouch '" << told.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  // No bus named, and one named that is not there.
  for (const std::string& bus : {std::string(), "unix:path=" + (r.root / "no-bus").string()}) {
    SCOPED_TRACE(bus);
    r.bus = bus;
    fs::remove(told);
    fs::remove(r.dump);
    int status = -1;
    std::thread viewer([&] { status = run(r, "until:" + told.string() + " Esc", "--on-new=" + quoted(program.string()) + " "); });
    bool listed = appears(r.dump);
    if (listed) fs::copy_file(samples() / "NOISY.SFX", r.box / ("fresh" + std::to_string(bus.size()) + ".SFX"));
    viewer.join();
    ASSERT_TRUE(listed);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(told));
    EXPECT_EQ(readall(r.root / "err.txt"), "");
  }
}

}  // namespace
}  // namespace ranfold::e2e
