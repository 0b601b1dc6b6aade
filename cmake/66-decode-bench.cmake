# The decoder's benchmark uses Google Benchmark.
if(TARGET bench_decode)
  find_package(benchmark REQUIRED)
  target_link_libraries(bench_decode PRIVATE benchmark::benchmark)
endif()
# It sets the decoder against libtiff's on the same strips.
if(TARGET bench_decode)
  target_link_libraries(bench_decode PRIVATE TIFF::TIFF)
endif()
if(TARGET bench_decodeonce)
  target_link_libraries(bench_decodeonce PRIVATE TIFF::TIFF)
endif()
# The page view's benchmark uses Google Benchmark too.
if(TARGET bench_pageview)
  find_package(benchmark REQUIRED)
  target_link_libraries(bench_pageview PRIVATE benchmark::benchmark)
endif()
