// The paper printed on when none is asked for: the printer's default media
// as lpoptions lists it, in CUPS's names of either age.
#include <gtest/gtest.h>

#include <string>

#include "export/print.h"

namespace ranfold::exporter {
namespace {

TEST(PrintPaper, MediaNamesOfEitherAgeTellTheSheet) {
  const struct {
    const char* media;
    Paper paper;
  } cases[] = {
      {"iso_a4_210x297mm", Paper::A4}, {"A4", Paper::A4},      {"a4", Paper::A4},
      {"na_letter_8.5x11in", Paper::LETTER}, {"Letter", Paper::LETTER},
      {"na_legal_8.5x14in", Paper::AUTO}, {"iso_a5_148x210mm", Paper::AUTO}, {"A4.Fullbleed", Paper::AUTO},
      {"", Paper::AUTO},
  };
  for (const auto& c : cases) EXPECT_EQ(media_paper(c.media), c.paper) << c.media;
}

TEST(PrintPaper, TheMediaOptionOfTheDestinationTells) {
  const struct {
    const char* options;
    Paper paper;
  } cases[] = {
      {"copies=1 media=na_letter_8.5x11in number-up=1", Paper::LETTER},
      {"media=iso_a4_210x297mm", Paper::A4},
      {"media=Tray1,Letter sides=one-sided", Paper::LETTER},
      {"printer-info='media=Letter' copies=1", Paper::AUTO},
      {"media-col-default=x xmedia=Letter copies=1", Paper::AUTO},
      {"copies=1 printer-make-and-model='Local Raw Printer'", Paper::AUTO},
      {"media=na_legal_8.5x14in", Paper::AUTO},
  };
  for (const auto& c : cases) EXPECT_EQ(options_paper(c.options), c.paper) << c.options;
}

}  // namespace
}  // namespace ranfold::exporter
