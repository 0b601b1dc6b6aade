# The ROM fonts of the emulated video BIOS: the VGA console fonts of the
# console-setup-linux package, turned into C++ arrays at build time so that
# the program needs no font file when it runs.
set(RANFOLD_FONT_DIR /usr/share/consolefonts CACHE PATH "Directory of the Lat15-VGA console fonts")

add_executable(psf2c ${CMAKE_SOURCE_DIR}/tools/psf2c/psf2c.cpp ${CMAKE_SOURCE_DIR}/src/host/cp437.cpp)
target_include_directories(psf2c PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(psf2c PRIVATE ZLIB::ZLIB)

set(rom_fonts
  rom_font8=${RANFOLD_FONT_DIR}/Lat15-VGA8.psf.gz
  rom_font14=${RANFOLD_FONT_DIR}/Lat15-VGA14.psf.gz
  rom_font16=${RANFOLD_FONT_DIR}/Lat15-VGA16.psf.gz)
set(rom_font_files
  ${RANFOLD_FONT_DIR}/Lat15-VGA8.psf.gz
  ${RANFOLD_FONT_DIR}/Lat15-VGA14.psf.gz
  ${RANFOLD_FONT_DIR}/Lat15-VGA16.psf.gz)
set(rom_font_source ${CMAKE_BINARY_DIR}/generated/romfont.cpp)
add_custom_command(
  OUTPUT ${rom_font_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf2c ${rom_font_source} ${rom_fonts}
  DEPENDS psf2c ${rom_font_files}
  COMMENT "Turning the console fonts into the ROM fonts"
  VERBATIM)
target_sources(ranfold_host PRIVATE ${rom_font_source})
