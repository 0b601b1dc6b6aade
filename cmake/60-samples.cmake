# The sample generator, and `make samples` to write the bundled samples anew.
if(TARGET ranfold_fixture)
  add_executable(mksamples ${CMAKE_SOURCE_DIR}/tools/mksamples/mksamples.cpp)
  target_link_libraries(mksamples PRIVATE ranfold_fixture)
  add_custom_target(samples
    COMMAND mksamples ${CMAKE_SOURCE_DIR}/samples
    DEPENDS mksamples
    COMMENT "Writing the sample faxes into samples/")
endif()
