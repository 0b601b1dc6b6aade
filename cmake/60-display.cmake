# The display's own tools and test additions: the test picture program for
# the window, and the SDL key mapping and speaker wave, which the display
# tests check without linking SDL (they need its headers only).
if(TARGET ranfold_sdl)
  add_executable(showframe ${CMAKE_SOURCE_DIR}/tools/showframe/showframe.cpp)
  target_link_libraries(showframe PRIVATE ranfold_sdl)
endif()

if(TARGET test_display)
  target_sources(test_display PRIVATE ${CMAKE_SOURCE_DIR}/src/host/sdl/keymap.cpp
                                      ${CMAKE_SOURCE_DIR}/src/host/sdl/tone.cpp)
  target_include_directories(test_display PRIVATE ${SDL2_INCLUDE_DIRS})
endif()
# The key table's test types every key in the window as well as in the terminal.
if(TARGET test_e2e)
  target_sources(test_e2e PRIVATE ${CMAKE_SOURCE_DIR}/src/host/sdl/keymap.cpp)
  target_include_directories(test_e2e PRIVATE ${SDL2_INCLUDE_DIRS})
  # The search's tests read text where the build has the recognition.
  if(RANFOLD_OCR)
    target_compile_definitions(test_e2e PRIVATE RANFOLD_OCR=1)
  endif()
endif()

# The window itself, under Xvfb: the test picture of each adapter, and the
# viewer after a few keys, each compared with its headless snapshot.
add_executable(framecmp ${CMAKE_SOURCE_DIR}/tools/framecmp/framecmp.cpp)
pkg_check_modules(X11 IMPORTED_TARGET x11)
if(X11_FOUND)
  add_executable(xclose ${CMAKE_SOURCE_DIR}/tools/xclose/xclose.cpp)
  target_link_libraries(xclose PRIVATE PkgConfig::X11)
endif()
if(RANFOLD_TESTS AND TARGET showframe)
  add_test(NAME display_window_picture
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/picture.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  add_test(NAME display_window_viewer
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/viewer.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  add_test(NAME display_window_pageview
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/pageview.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  add_test(NAME display_window_overview
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/overview.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  set_tests_properties(display_window_picture display_window_viewer display_window_pageview display_window_overview PROPERTIES
                       RESOURCE_LOCK xserver RUN_SERIAL TRUE TIMEOUT 240)
endif()

# The window's own benchmark, which draws the page view.
if(TARGET ranfold_sdl)
  add_executable(bench_window ${CMAKE_SOURCE_DIR}/bench/sdl/window.cpp)
  target_link_libraries(bench_window PRIVATE ranfold_sdl ranfold_scan)
endif()

# The font converter's test writes gzipped fonts.
if(TARGET test_display)
  target_link_libraries(test_display PRIVATE ZLIB::ZLIB)
  add_dependencies(test_display psf2c)
endif()
