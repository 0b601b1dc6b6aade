# Printing through a CUPS server that the test starts in a scratch folder of
# its own (tests/print/print.sh), with a queue that keeps each job.
if(RANFOLD_TESTS)
  add_test(NAME print.cups COMMAND sh ${CMAKE_SOURCE_DIR}/tests/print/print.sh)
  set_tests_properties(print.cups PROPERTIES TIMEOUT 300 ENVIRONMENT
    "RANFOLD_SOURCE_DIR=${CMAKE_SOURCE_DIR};RANFOLD_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endif()
