# The command-line converter: the viewer's modules without a screen, with
# libdeflate for PNG pictures (linked by the ranfold_export layer), libtiff
# for TIFF files (the module ranfold-tiff) and a PDF writer of its own.

# The PDF writer is a module of its own, loaded by the runs that write PDF
# files only, so that no other run loads and binds its code. It stands
# beside the programs, and installed in lib/ranfold/plugins beside bin (a
# folder that no library search takes in).
add_library(ranfold-pdf MODULE ${RANFOLD_PDF_SOURCES} ${CMAKE_SOURCE_DIR}/src/decode/g4encode.cpp)
target_link_libraries(ranfold-pdf PRIVATE PkgConfig::DEFLATE)
ranfold_module(ranfold-pdf)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/export/cli.cpp PROPERTIES
  COMPILE_DEFINITIONS "RANFOLD_VERSION=\"${PROJECT_VERSION}\"")

add_executable(ranfold-export ${CMAKE_SOURCE_DIR}/src/export/main.cpp)
target_link_libraries(ranfold-export PRIVATE ranfold_export)
add_dependencies(ranfold-export ranfold-pdf ranfold-tiff)
install(TARGETS ranfold-export RUNTIME DESTINATION bin)
