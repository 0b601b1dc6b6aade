# The command-line converter: the viewer's modules without a screen, with
# libdeflate for PNG pictures, libtiff for TIFF files and qpdf for PDF files.
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
target_link_libraries(ranfold_core PUBLIC PkgConfig::DEFLATE PkgConfig::QPDF TIFF::TIFF ZLIB::ZLIB)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/export/cli.cpp PROPERTIES
  COMPILE_DEFINITIONS "RANFOLD_VERSION=\"${PROJECT_VERSION}\"")

add_executable(ranfold-export ${CMAKE_SOURCE_DIR}/src/export/main.cpp)
target_link_libraries(ranfold-export PRIVATE ranfold_core)
install(TARGETS ranfold-export RUNTIME DESTINATION bin)

# qpdf's headers (11.x) do not build as C++20 with clang 14 and libstdc++ 12:
# a std::vector of a type that is still incomplete there. The PDF writer
# needs nothing newer, so it alone is built as C++17 by clang.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/export/pdfout.cpp PROPERTIES COMPILE_OPTIONS -std=c++17)
endif()
