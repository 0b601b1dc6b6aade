# The bad-input table reads the viewer's screen as the end-to-end tests do.
if(TARGET test_badinput)
  target_sources(test_badinput PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/harness.cpp)
  target_include_directories(test_badinput PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
endif()
