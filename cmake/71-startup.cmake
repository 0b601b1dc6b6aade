# How the three programs are linked so that a run starts in little time.
#
# They carry the C++ library in them (-static-libstdc++): under BIND_NOW
# (-z now, in 70-install.cmake) the loader otherwise makes some 1,950
# symbol bindings at every start, 1,600 more than now, nearly all for the
# shared C++ library: 1.7 M instructions, more than half of converting an
# 8-line page. The program then imports some 200 symbols, of the C library
# and the few C libraries it links, and exports none of the C++ library's.
#
# The modules keep the shared C++ library: the libraries they load are C++
# themselves (Tesseract, libtiff's Lerc) or bring it, and the PDF writer's
# module is built as the others are, so a run that
# loads one holds two copies, the program's own and the module's, which
# share nothing but malloc. What crosses between them (std::string,
# std::vector, objects made on one side and deleted on the other through
# their virtual destructors) is laid out alike by both copies. An exception
# that crosses is thrown by one copy and caught by the other: libgcc_s stays
# shared, so that both copies unwind through one unwinder (a static
# unwinder in the program cannot take a frame of the shared one's).
# tests/modules checks this on a module of its own.
#
# Sanitized builds keep the shared C++ library: the sanitizers' runtimes
# intercept some of its functions (thread-safe statics, throwing), which a
# copy inside the program would hide from them.
#
# The program's own relative relocations are packed (DT_RELR) where the
# linker can: fewer entries for the loader to read.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" RANFOLD_HAS_RELR)
set(RANFOLD_PROGRAMS ranfold ranfold-export ranfold-thumbnailer)
set(RANFOLD_STATIC_CXX OFF)
if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ AND NOT RANFOLD_TSAN)
  set(RANFOLD_STATIC_CXX ON)
endif()
function(ranfold_program target)
  if(RANFOLD_STATIC_CXX)
    target_link_options(${target} PRIVATE -static-libstdc++)
  endif()
  if(RANFOLD_HAS_RELR)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
foreach(program ${RANFOLD_PROGRAMS})
  ranfold_program(${program})
endforeach()

# The boundary test: a module built as the others are, but not installed,
# and a program linked as the programs are, which loads it through the
# host's module loading and trades values and exceptions with it.
if(RANFOLD_TESTS)
  set(boundary ${CMAKE_SOURCE_DIR}/tests/modules/boundary)
  add_library(ranfold-boundary-test MODULE ${boundary}/module.cpp)
  set_target_properties(ranfold-boundary-test PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden)
  if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ AND NOT RANFOLD_TSAN)
    target_link_options(ranfold-boundary-test PRIVATE -Wl,-z,defs -Wl,-z,relro -Wl,-z,now)
  endif()
  add_executable(module-boundary ${boundary}/caller.cpp)
  target_link_libraries(module-boundary PRIVATE ranfold_host)
  if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ)
    target_link_options(module-boundary PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
  ranfold_program(module-boundary)
  add_dependencies(module-boundary ranfold-boundary-test)
  add_test(NAME modules.boundary COMMAND sh ${CMAKE_SOURCE_DIR}/tests/modules/programs.sh ${CMAKE_BINARY_DIR}/bin
    ${RANFOLD_STATIC_CXX})
endif()
