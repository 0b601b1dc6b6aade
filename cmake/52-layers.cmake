# The layers run one way: no source includes a header of a layer above its
# own, and the check itself catches a planted violation.
if(RANFOLD_TESTS)
  add_test(NAME layers.sources COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR}/src)
  add_test(NAME layers.planted COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/planted.sh ${CMAKE_SOURCE_DIR})
endif()
