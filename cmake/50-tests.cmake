# One GoogleTest binary per folder of tests/ (tests/<name>/*.cpp -> test_<name>),
# linked with the core and the fixture writers.
if(RANFOLD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB test_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir ${test_dirs})
    if(IS_DIRECTORY ${dir})
      file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(test_sources)
        get_filename_component(name ${dir} NAME)
        add_executable(test_${name} ${test_sources})
        target_link_libraries(test_${name} PRIVATE ranfold_core GTest::gtest GTest::gmock GTest::gtest_main)
        if(TARGET ranfold_fixture)
          target_link_libraries(test_${name} PRIVATE ranfold_fixture)
        endif()
        target_compile_definitions(test_${name} PRIVATE
          RANFOLD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
          RANFOLD_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
        gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "RANFOLD_VIDEO=headless")
      endif()
    endif()
  endforeach()
endif()
