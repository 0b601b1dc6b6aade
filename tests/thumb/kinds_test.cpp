// Every container kind at both resolutions: a page whose top left quarter
// is black gives a picture of the page's shape on paper with that quarter
// black and the rest white, so the thumbnailer reads each kind's
// resolution and keeps the page the right way up and round.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "fixture/bitmap.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"

namespace ranfold::fixture {
namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* name;
  std::function<Bytes(const Bytes& page, bool fine)> write;
};

const Kind kinds[] = {
    {"bare.gr3", [](const Bytes& p, bool) { return bare_stream({p}); }},
    {"zfax.zfx", [](const Bytes& p, bool fine) { return zfax_file({p}, {.fine = fine}); }},
    {"qfax.qfx", [](const Bytes& p, bool fine) { return qfax_file({p}, {.fine = fine}); }},
    {"sfax.sfx", [](const Bytes& p, bool fine) { return sfax_file({SfaxPage{p, fine}}); }},
    {"tiff.tif", [](const Bytes& p, bool fine) { return fax_tiff_file({p}, {FaxTags{.fine = fine}}).bytes; }},
    {"korvel.k01", [](const Bytes& p, bool fine) { return korvel_file({p}, {FaxTags{.fine = fine}}).bytes; }},
};

using ranfold::testing::slurp;

TEST(ThumbnailKinds, EveryContainerAtBothResolutions) {
  ranfold::testing::TempDir dir;
  for (bool fine : {false, true}) {
    // An A4 page: 1143 lines at 98 an inch, 2286 at 196.
    int lines = fine ? 2286 : 1143;
    Bitmap page(1728, lines);
    page.fill(0, 0, 864, lines / 2);
    Bytes coded = t4encode(page);
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + (fine ? " fine" : " normal"));
      fs::path fax = dir.root() / k.name;
      write_file(fax, k.write(coded, fine));
      // A bare stream has no resolution of its own: it is read as normal.
      bool shownfine = fine && std::string(k.name) != "bare.gr3";
      double high = static_cast<double>(lines) / (shownfine ? 196 : 98), wide = 1728.0 / 204;
      int h = 128, w = static_cast<int>(std::lround(128 * wide / high));
      if (w > 128) {
        w = 128;
        h = static_cast<int>(std::lround(128 * high / wide));
      }
      std::string cmd = "cd '" + dir.root().string() + "' && " + RANFOLD_BIN_DIR + "/ranfold-thumbnailer -s 128 " +
                        k.name + " t.png && pngtopam t.png > t.pgm";
      int st = std::system(cmd.c_str());
      ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
      std::istringstream in(slurp(dir.root() / "t.pgm"));
      std::string magic;
      int gw = 0, gh = 0, max = 0;
      in >> magic >> gw >> gh >> max;
      in.get();
      ASSERT_EQ(magic, "P5");
      EXPECT_EQ(gw, w);
      EXPECT_EQ(gh, h);
      std::string px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_EQ(px.size(), static_cast<std::size_t>(gw) * gh);
      // The black quarter in its place (a bare stream of a fine page, read
      // as normal, is only longer).
      int blackrows = gh / 2;
      int wrong = 0;
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          if (x == gw / 2 || y == blackrows) continue;  // cells across the edge are grey
          unsigned char v = static_cast<unsigned char>(px[static_cast<std::size_t>(y) * gw + x]);
          bool black = x < gw / 2 && y < blackrows;
          if (black ? v != 0 : v != 255) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace ranfold::fixture
