# The language file: lang/english.txt compiled by lngc into RANFOLD.LNG beside
# the program. lngc shares the table of message arguments with the viewer,
# so a text that the viewer would refuse never gets into the file.
add_executable(lngc ${CMAKE_SOURCE_DIR}/tools/lngc/lngc.cpp ${CMAKE_SOURCE_DIR}/src/system/lngargs.cpp
                    ${CMAKE_SOURCE_DIR}/src/host/cp437.cpp)
target_include_directories(lngc PRIVATE ${CMAKE_SOURCE_DIR}/src)

set(RANFOLD_LNG ${CMAKE_BINARY_DIR}/bin/RANFOLD.LNG)
add_custom_command(
  OUTPUT ${RANFOLD_LNG}
  COMMAND lngc ${CMAKE_SOURCE_DIR}/lang/english.txt ${RANFOLD_LNG}
  DEPENDS lngc ${CMAKE_SOURCE_DIR}/lang/english.txt
  COMMENT "Compiling the language file")
add_custom_target(language ALL DEPENDS ${RANFOLD_LNG})
add_dependencies(ranfold language)
