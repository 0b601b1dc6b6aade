# Benchmarks: bench/<name>.cpp -> bench_<name>, linked with the layer they
# measure (as the tests are, cmake/50-tests.cmake) and the fixture writers.
# They are built with the tests (Google Benchmark is of the test toolchain,
# scripts/deps.sh test) but run only by hand.
if(NOT RANFOLD_TESTS)
  return()
endif()
set(RANFOLD_TEST_LAYERS ${RANFOLD_TEST_LAYERS}
  decodeonce=ranfold_decode,ranfold_scan inbox=ranfold_desk mkcorpus=ranfold_decode pageview=ranfold_scan screen=ranfold_scan)
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${bench_sources})
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_${name} ${src})
  ranfold_test_layers(layers ${name})
  target_link_libraries(bench_${name} PRIVATE ${layers})
  target_compile_definitions(bench_${name} PRIVATE RANFOLD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(TARGET ranfold_fixture)
    target_link_libraries(bench_${name} PRIVATE ranfold_fixture)
  endif()
endforeach()
