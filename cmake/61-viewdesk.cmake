# The viewer on the desk: the view of each fax remembered between runs.
if(RANFOLD_TESTS)
  add_test(NAME viewer_remember
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/viewer/remember.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
endif()
