// Writes the benchmark corpus into a directory: corpus.g3 (the bare stream),
// corpus.tif (the same pages as a G3 TIFF) and g3/pNN.g3 (one page a file,
// for the peers that take a single page), and the fine letter of page 1 alone
// as letter.g3 and letter.tif; switch.tif holds a normal letter and then two
// fine pages of 2,200 lines.
//   bench_mkcorpus DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "fixture/containers.h"
#include "fixture/corpus.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace ranfold::fixture;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  fs::path dir = argv[1];
  fs::create_directories(dir / "g3");
  std::vector<CorpusPage> pages = corpus();
  write_file(dir / "corpus.g3", corpus_stream(pages));
  write_file(dir / "corpus.tif", corpus_tiff(pages));
  write_file(dir / "letter.g3", pages[0].coded);  // the first page is a fine letter
  write_file(dir / "letter.tif", corpus_tiff({pages[0]}));
  // The letter and the next two pages coded in two dimensions.
  std::vector<CorpusPage> three(pages.begin(), pages.begin() + 3);
  write_file(dir / "mr.tif", corpus_tiff2d(three, false));
  write_file(dir / "mmr.tif", corpus_tiff2d(three, true));
  // For the viewer: a normal letter, then two fine ones of 2,200 lines.
  std::vector<CorpusPage> viewed = {pages[3]};
  for (unsigned seed : {5u, 6u}) {
    Bitmap longpage = letterpage(Resolution::FINE, seed);
    longpage.height = 2200;
    longpage.bits.resize(static_cast<std::size_t>(longpage.stride()) * longpage.height);
    viewed.push_back(corpuspage(longpage, true));
  }
  write_file(dir / "switch.tif", corpus_tiff(viewed));
  long pixels = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02zu.g3", i + 1);
    write_file(dir / "g3" / name, pages[i].coded);
    pixels += static_cast<long>(pages[i].image.width) * pages[i].image.height;
  }
  std::printf("%zu pages, %.1f Mpixel, %ju coded bytes\n", pages.size(), pixels / 1e6,
              static_cast<std::uintmax_t>(fs::file_size(dir / "corpus.g3")));
  return 0;
}
