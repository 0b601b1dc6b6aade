# The tests that run programs from scripts open equal fixtures too: no view
# the viewer keeps in one reaches another, nor the user's own state folder.
# Tests of the remembered views name a state folder of their own.
if(RANFOLD_TESTS)
  get_property(script_tests DIRECTORY PROPERTY TESTS)
  foreach(t ${script_tests})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "XDG_STATE_HOME=/dev/null/ranfold-test-state")
  endforeach()
endif()
