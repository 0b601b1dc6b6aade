# Benchmarks: bench/<name>.cpp -> bench_<name>, linked with the core (and the
# fixture writers). They are built with everything but run only by hand.
file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${bench_sources})
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_${name} ${src})
  target_link_libraries(bench_${name} PRIVATE ranfold_core)
  if(TARGET ranfold_fixture)
    target_link_libraries(bench_${name} PRIVATE ranfold_fixture)
  endif()
endforeach()
