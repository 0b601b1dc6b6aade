# The seed corpora of the fuzz harnesses are written by mkseeds from the
# fixture writers; the test build replays every input in fuzz/regressions
# through the harnesses' own code (test_fuzzreplay).
if(TARGET ranfold_fixture)
  add_executable(mkseeds ${CMAKE_SOURCE_DIR}/tools/mkseeds/mkseeds.cpp)
  target_link_libraries(mkseeds PRIVATE ranfold_fixture)
endif()

if(TARGET test_fuzzreplay)
  file(GLOB replay_harnesses CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  target_sources(test_fuzzreplay PRIVATE ${replay_harnesses})
  target_compile_definitions(test_fuzzreplay PRIVATE RANFOLD_FUZZ_REPLAY)
endif()
