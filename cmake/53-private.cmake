# The decoder's internals stay inside it: no file outside src/decode (and the
# decoder's white-box tests) includes its private headers.
if(RANFOLD_TESTS)
  add_test(NAME layers.private COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/check-private.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME layers.private.planted COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/private.sh ${CMAKE_SOURCE_DIR})
endif()
