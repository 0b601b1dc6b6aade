# The command-line converter: the viewer's modules without a screen, with
# libdeflate for PNG pictures (linked by the ranfold_export layer), libtiff
# for TIFF files (the module ranfold-tiff) and qpdf for PDF files.
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)

# The PDF writer is a module of its own, loaded by the runs that write PDF
# files only: qpdf and the libraries it brings (a TLS stack among them) cost
# every other run more to load and bind than converting a page does. It
# stands beside the programs, and installed in lib/ranfold/plugins beside
# bin (a folder that no library search takes in).
set(RANFOLD_PDF_MODULE ${CMAKE_SOURCE_DIR}/src/export/pdfmodule.cpp)
add_library(ranfold-pdf MODULE ${RANFOLD_PDF_SOURCES} ${CMAKE_SOURCE_DIR}/src/decode/g4encode.cpp)
target_link_libraries(ranfold-pdf PRIVATE PkgConfig::QPDF)
ranfold_module(ranfold-pdf)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/export/cli.cpp PROPERTIES
  COMPILE_DEFINITIONS "RANFOLD_VERSION=\"${PROJECT_VERSION}\"")

add_executable(ranfold-export ${CMAKE_SOURCE_DIR}/src/export/main.cpp)
target_link_libraries(ranfold-export PRIVATE ranfold_export)
add_dependencies(ranfold-export ranfold-pdf ranfold-tiff)
install(TARGETS ranfold-export RUNTIME DESTINATION bin)

# qpdf's headers (11.x) do not build as C++20 with clang 14 and libstdc++ 12:
# a std::vector of a type that is still incomplete there. The PDF writer
# needs nothing newer, so the file that includes them is built as C++17 by
# clang.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set_source_files_properties(${RANFOLD_PDF_MODULE} PROPERTIES COMPILE_OPTIONS -std=c++17)
endif()
