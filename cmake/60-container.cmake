# The container tests build their fixtures with designated initialisers,
# which leave the other members at their defaults on purpose.
if(TARGET test_container)
  target_compile_options(test_container PRIVATE -Wno-missing-field-initializers)
endif()
