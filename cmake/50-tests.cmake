# One GoogleTest binary per folder of tests/ (tests/<name>/*.cpp -> test_<name>),
# linked with the fixture writers and the layer it tests: ranfold_<name> when
# the folder is named after a layer, the one in the table below otherwise,
# and for the tests that run whole programs both programs' top layers.
set(RANFOLD_TEST_LAYERS
  badinput=ranfold_viewer cmdline=ranfold_viewer container=ranfold_pcx decode=ranfold_decode,ranfold_scan
  display=ranfold_host e2e=ranfold_viewer g4encode=ranfold_decode presentation=ranfold_host
  system=ranfold_viewer tty=ranfold_host window=ranfold_sdl)
function(ranfold_test_layers out name)
  set(layers ${RANFOLD_TOP_LAYERS})
  if(TARGET ranfold_${name})
    set(layers ranfold_${name})
  endif()
  foreach(entry ${RANFOLD_TEST_LAYERS})
    if(entry MATCHES "^${name}=(.*)$")
      string(REPLACE "," ";" layers "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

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
        add_dependencies(test_${name} ranfold-tiff ranfold-notify)
        ranfold_test_layers(layers ${name})
        target_link_libraries(test_${name} PRIVATE ${layers} GTest::gtest GTest::gmock GTest::gtest_main)
        if(TARGET ranfold_fixture)
          target_link_libraries(test_${name} PRIVATE ranfold_fixture)
        endif()
        target_compile_definitions(test_${name} PRIVATE
          RANFOLD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
          RANFOLD_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
        # Tests open equal fixtures: a view one run of the viewer kept would
        # show in the next test's. No test keeps views but those that name a
        # state folder of their own.
        gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "RANFOLD_VIDEO=headless"
                     ENVIRONMENT_MODIFICATION "XDG_STATE_HOME=set:/dev/null/ranfold-test-state")
      endif()
    endif()
  endforeach()
endif()
