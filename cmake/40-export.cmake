# The command-line converter: the viewer's modules without a screen, with
# libpng and libtiff for its output formats.
target_link_libraries(ranfold_core PUBLIC PNG::PNG TIFF::TIFF ZLIB::ZLIB)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/export/cli.cpp PROPERTIES
  COMPILE_DEFINITIONS "RANFOLD_VERSION=\"${PROJECT_VERSION}\"")

add_executable(ranfold-export ${CMAKE_SOURCE_DIR}/src/export/main.cpp)
target_link_libraries(ranfold-export PRIVATE ranfold_core)
install(TARGETS ranfold-export RUNTIME DESTINATION bin)
