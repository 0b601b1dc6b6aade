// The command line: GNU long-option rules, every option's values, and the
// usage errors with their messages.
#include <gtest/gtest.h>

#include <functional>

#include "export/cli.h"

namespace ranfold::exporter {
namespace {

// Runs a table of argument lists through parse_args and checks the outcome, the options filled in
// and the wording of refusals. A row's args go in behind a program name and the returned Parsed is
// compared with want; then a RUN row has its check applied to the Options, while a USAGE row has
// its fragment looked up in the message. Two further tests compare the help and version texts with
// their expected wording.
struct Case {
  std::vector<const char*> args;
  Parsed want;
  // Called without a null test once a row wants RUN and gets it, so each RUN row has to supply
  // one; an empty std::function would throw there.
  std::function<bool(const Options&)> check;  // RUN only
  const char* problem = "";                   // USAGE: a part of the message
};

// Compares the whole vector, so order and count matter: a list of a, b does not match b, a.
bool files(const Options& o, std::vector<std::string> want) { return o.files == want; }

const std::vector<Case>& cases() {
  // Many rows work in pairs around a limit: 8493 is taken as a page length and 8494 refused, and
  // repeat=1 is refused where repeat=7 passes. Others fix parsing rules: --form stands for
  // --format because the prefix is unique, while --ver fits two options; -o out between a and b
  // leaves both as files; --help takes effect before the later --bogus is reported.
  static const std::vector<Case> c = {
      {{"a.g3"}, Parsed::RUN, [](const Options& o) {
         // Only a file name is given, so this row pins the defaults; displaybad 3 is the value a
         // plain --bad=repeat also gives.
         return files(o, {"a.g3"}) && o.format == Format::PNG && o.displaybad == 3 && o.outdir.empty() &&
                !o.info && !o.json && !o.skiplines && !o.invert && !o.reversebits && o.maxlength == 0;
       }},
      {{"-f", "tiff", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::TIFF; }},
      {{"-ftif", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::TIFF; }},
      {{"-f", "pdf", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::PDF; }},
      {{"--format=pbm", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::PBM; }},
      {{"--format", "pcx", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::PCX; }},
      {{"--form=pcx", "a"}, Parsed::RUN, [](const Options& o) { return o.format == Format::PCX; }},
      {{"a", "-o", "out", "b"}, Parsed::RUN,
       [](const Options& o) { return o.outdir == "out" && files(o, {"a", "b"}); }},
      {{"--out=x/y", "a"}, Parsed::RUN, [](const Options& o) { return o.outdir == "x/y"; }},
      {{"--bad", "pattern", "a"}, Parsed::RUN, [](const Options& o) { return o.displaybad == 0; }},
      {{"--bad=decoded", "a"}, Parsed::RUN, [](const Options& o) { return o.displaybad == 1; }},
      {{"--bad=repeat", "a"}, Parsed::RUN, [](const Options& o) { return o.displaybad == 3; }},
      {{"--bad=repeat=7", "a"}, Parsed::RUN, [](const Options& o) { return o.displaybad == 7; }},
      {{"--bad=repeat=65535", "a"}, Parsed::RUN, [](const Options& o) { return o.displaybad == 65535; }},
      {{"--skip", "--inv", "--rev", "a"}, Parsed::RUN,
       [](const Options& o) { return o.skiplines && o.invert && o.reversebits; }},
      {{"--max-length", "297", "a"}, Parsed::RUN, [](const Options& o) { return o.maxlength == 297; }},
      {{"--max=0", "a"}, Parsed::RUN, [](const Options& o) { return o.maxlength == 0; }},
      {{"-qi", "a"}, Parsed::RUN, [](const Options& o) { return o.quiet && o.info; }},
      {{"-q", "-v", "a"}, Parsed::RUN, [](const Options& o) { return o.verbose && !o.quiet; }},
      {{"--json", "a"}, Parsed::RUN, [](const Options& o) { return o.json && o.info; }},
      {{"-p", "1,3-5,2B", "a"}, Parsed::RUN,
       [](const Options& o) { return o.pages.wants("4") && o.pages.wants("2B") && !o.pages.wants("2A"); }},
      {{"--", "-f", "--x"}, Parsed::RUN, [](const Options& o) { return files(o, {"-f", "--x"}); }},
      {{"-", "a"}, Parsed::RUN, [](const Options& o) { return files(o, {"-", "a"}); }},
      {{"-h"}, Parsed::HELP, nullptr},
      {{"a", "--help", "--bogus"}, Parsed::HELP, nullptr},
      {{"--vers"}, Parsed::VERSION, nullptr},
      {{"-V"}, Parsed::VERSION, nullptr},
      {{}, Parsed::USAGE, nullptr, "no fax file given"},
      {{"-i"}, Parsed::USAGE, nullptr, "no fax file given"},
      {{"--bogus", "a"}, Parsed::USAGE, nullptr, "unrecognized option '--bogus'"},
      {{"-z", "a"}, Parsed::USAGE, nullptr, "invalid option -- 'z'"},
      {{"--ver", "a"}, Parsed::USAGE, nullptr, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"a", "-f"}, Parsed::USAGE, nullptr, "option requires an argument -- 'f'"},
      {{"a", "--out"}, Parsed::USAGE, nullptr, "option '--out' requires an argument"},
      {{"--invert=yes", "a"}, Parsed::USAGE, nullptr, "option '--invert' doesn't allow an argument"},
      {{"-f", "gif", "a"}, Parsed::USAGE, nullptr, "invalid format 'gif'"},
      {{"--bad=repeat=1", "a"}, Parsed::USAGE, nullptr, "invalid damaged-line mode 'repeat=1'"},
      {{"--bad=repeat=x", "a"}, Parsed::USAGE, nullptr, "invalid damaged-line mode"},
      {{"--bad=often", "a"}, Parsed::USAGE, nullptr, "invalid damaged-line mode"},
      {{"--max-length=8494", "a"}, Parsed::USAGE, nullptr, "invalid page length '8494'"},
      {{"--max-length=8493", "a"}, Parsed::RUN, [](const Options& o) { return o.maxlength == 8493; }},
      {{"-j", "4", "a"}, Parsed::RUN, [](const Options& o) { return o.jobs == 4; }},
      {{"--jobs=1", "a"}, Parsed::RUN, [](const Options& o) { return o.jobs == 1; }},
      {{"a"}, Parsed::RUN, [](const Options& o) { return o.jobs == 0 && o.shard == 1 && o.shards == 1; }},
      {{"-j0", "a"}, Parsed::USAGE, nullptr, "invalid number of jobs '0'"},
      {{"--jobs=x", "a"}, Parsed::USAGE, nullptr, "invalid number of jobs 'x'"},
      {{"--files-from=-"}, Parsed::RUN, [](const Options& o) { return o.filesfrom == "-" && o.files.empty(); }},
      {{"--files-from", "list", "--null"}, Parsed::RUN, [](const Options& o) { return o.filesfrom == "list" && o.nul; }},
      {{"--shard=2/5", "a"}, Parsed::RUN, [](const Options& o) { return o.shard == 2 && o.shards == 5; }},
      {{"--shard=0/5", "a"}, Parsed::USAGE, nullptr, "invalid share '0/5'"},
      {{"--shard=6/5", "a"}, Parsed::USAGE, nullptr, "invalid share '6/5'"},
      {{"--shard=5", "a"}, Parsed::USAGE, nullptr, "invalid share '5'"},
      {{"--max-length=-1", "a"}, Parsed::USAGE, nullptr, "invalid page length"},
      {{"-p", "0", "a"}, Parsed::USAGE, nullptr, "invalid page list '0'"},
      {{"-p", "5-3", "a"}, Parsed::USAGE, nullptr, "invalid page list"},
      {{"-o", "", "a"}, Parsed::USAGE, nullptr, "is empty"},
  };
  return c;
}

TEST(Cli, EveryCaseOfTheTable) {
  for (const Case& c : cases()) {
    // argv[0] holds the program name as it would in main, so the row's own arguments begin at
    // index 1.
    std::vector<const char*> argv = {"ranfold-export"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string trace;
    // Brackets show where each argument ends, so [-f] [tiff] can be told from [-ftif] in a failure
    // report.
    for (const char* a : c.args) trace += std::string(" [") + a + "]";
    SCOPED_TRACE(trace);
    Options o;
    std::string problem;
    // The vector ends without the null pointer that main's argv has, so parsing has to stay within
    // the count.
    Parsed got = parse_args(static_cast<int>(argv.size()), argv.data(), o, problem);
    // Compared as ints so a mismatch prints as numbers; EXPECT rather than ASSERT lets the
    // remaining rows still run.
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.want)) << problem;
    // Both sides are tested because HELP and VERSION rows hold a null check, and any other
    // mismatch has already been reported above.
    if (c.want == Parsed::RUN && got == Parsed::RUN) {
      EXPECT_TRUE(c.check(o));
    }
    if (c.want == Parsed::USAGE) {
      // A substring is enough: the 5-3 row gives only "invalid page list" and leaves the rest of
      // the message free.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

TEST(Cli, HelpNamesEveryLongOption) {
  std::string h = help_text();
  for (const char* name : {"--format", "--out", "--pages", "--bad", "--skip-lines", "--invert",
                           "--reverse-bits", "--max-length", "--info", "--json", "--quiet",
                           "--verbose", "--help", "--version"})
    EXPECT_NE(h.find(name), std::string::npos) << name;
  // rfind with position 0 can match only at the very start, so this tests what the text begins
  // with.
  EXPECT_EQ(h.rfind("Usage: ranfold-export ", 0), 0u);
}

TEST(Cli, VersionIsTheProjectsVersion) {
  // Exact equality, so the closing newline counts too.
  EXPECT_EQ(version_text(), std::string("ranfold-export (Ranfold) ") + RANFOLD_EXPECTED_VERSION + "\n");
}

}  // namespace
}  // namespace ranfold::exporter
