# The decoder's benchmark uses Google Benchmark.
if(TARGET bench_decode)
  find_package(benchmark REQUIRED)
  target_link_libraries(bench_decode PRIVATE benchmark::benchmark)
endif()
