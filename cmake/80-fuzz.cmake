# Fuzz harnesses (libFuzzer): fuzz/<name>.cpp -> fuzz_<name>. Configure with
# clang and -DRANFOLD_FUZZ=ON; every layer is then built with the fuzzer's
# coverage and the sanitizers (see scripts/fuzz.sh). The harnesses reach
# both programs' top layers.
if(RANFOLD_FUZZ)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    add_dependencies(fuzz_${name} ranfold-tiff)
    target_link_libraries(fuzz_${name} PRIVATE ${RANFOLD_TOP_LAYERS})
    if(TARGET ranfold_fixture)
      target_link_libraries(fuzz_${name} PRIVATE ranfold_fixture)
    endif()
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
