# The viewer on the desk: the view of each fax remembered between runs,
if(RANFOLD_TESTS)
  add_test(NAME viewer_remember
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/viewer/remember.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
endif()
# Files and folders dropped on the viewer, headless and in a window under Xvfb.
if(RANFOLD_TESTS AND TARGET showframe)
  add_test(NAME display_window_drop
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/drop.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  set_tests_properties(display_window_drop PROPERTIES RESOURCE_LOCK xserver TIMEOUT 240)
endif()
