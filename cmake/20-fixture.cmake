# The fixture writers: the project's own T.4 encoder and container writers,
# used by the tests, the samples, the fuzz seeds and the benchmark corpus.
file(GLOB FIXTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/fixture/*.cpp)
if(FIXTURE_SOURCES)
  add_library(ranfold_fixture STATIC ${FIXTURE_SOURCES})
  target_include_directories(ranfold_fixture PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ranfold_fixture PUBLIC ranfold_decode ranfold_scan TIFF::TIFF)
endif()
