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
  # A fax of the folder list dragged onto a subfolder with a real pointer.
  add_test(NAME display_window_listdrag
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/listdrag.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  set_tests_properties(display_window_listdrag PROPERTIES RESOURCE_LOCK xserver TIMEOUT 240)
endif()
# A stand-in for the desktop's notification service, which the folder
# list's tests run on a private session bus.
if(RANFOLD_TESTS AND TARGET test_e2e)
  add_executable(notifyrecorder ${CMAKE_SOURCE_DIR}/tests/e2e/tools/notifyrecorder.cpp)
  target_link_libraries(notifyrecorder PRIVATE PkgConfig::DBUS)
  set_target_properties(notifyrecorder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testtools)
  add_dependencies(test_e2e notifyrecorder)
  target_compile_definitions(test_e2e PRIVATE RANFOLD_TESTTOOLS_DIR="${CMAKE_BINARY_DIR}/testtools")
endif()
