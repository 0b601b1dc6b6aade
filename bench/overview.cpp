// The page overview's pictures: how long the thread of its own takes to
// decode and average down every page of a fax, for the rooms of a full HD
// window's grid of three pages and of fifty, from start to the last picture.
// Usage: bench_overview [PAGES [FILE]]   (default 50 fine letter pages in a
// TIFF file of its own under /tmp, removed at the end; a FILE given is read).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/overview.h"
#include "driver/thumbpages.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"

namespace fs = std::filesystem;
using namespace ranfold;

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Milliseconds until every picture is made, and how many pages there were.
double makeall(const std::string& path, int roomw, int roomh, Word& pages) {
  PageThumbs thumbs;
  auto t0 = std::chrono::steady_clock::now();
  thumbs.start(PageThumbs::Job{path, ReadOptions{}, false, roomw, roomh});
  for (;;) {
    PageThumbs::Progress pr = thumbs.progress();
    if (pr.finished) {
      pages = pr.pages;
      if (!pr.problem.empty()) std::fprintf(stderr, "bench_overview: %s\n", pr.problem.c_str());
      return since(t0);
    }
    thumbs.waitfor(pr.made, 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 50;
  ranfold::testing::TempDir dir;
  fs::path file = argc > 2 ? fs::path(argv[2]) : dir.root() / "PAGES.TIF";
  if (argc <= 2) {
    std::vector<fixture::Bytes> pages;
    std::vector<fixture::FaxTags> tags(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      pages.push_back(fixture::t4encode(fixture::letterpage(fixture::Resolution::FINE, static_cast<unsigned>(i + 1))));
      tags[static_cast<std::size_t>(i)].fine = true;
    }
    fixture::write_file(file, fixture::fax_tiff_file(pages, tags).bytes);
  }
  // The page area of a 1920x1080 window under its status row.
  for (int shown : {3, 50}) {
    OverviewGrid g = overviewgrid(1920, 1080 - 32, static_cast<Word>(shown));
    Word pages = 0;
    double ms = makeall(file.string(), g.roomw, g.roomh, pages);
    std::printf("rooms of %dx%d (a grid of %d): %u pictures in %.1f ms, %.2f ms a page\n", g.roomw, g.roomh, shown,
                static_cast<unsigned>(pages), ms, pages != 0 ? ms / pages : 0.0);
  }
  return 0;
}
