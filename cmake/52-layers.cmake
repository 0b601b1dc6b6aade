# The layers run one way, and the build holds them to it twice: no source
# includes a header of a layer above its own (scripts/check-layers.sh, run
# as tests), and no layer's code calls one above it or beside it. The second
# is the link check: for each layer a program made of the whole of its
# library (every object, not only those something asks for) and nothing but
# the libraries below it. A call into a higher layer is then a symbol that
# nothing in the link defines, and the link fails. The checks are built with
# everything, so a plain build fails on such a call.
file(WRITE ${CMAKE_BINARY_DIR}/generated/layercheck.cpp
  "// The link check of a layer needs a program; the layer is the test.\nint main() { return 0; }\n")

# ranfold_link_check(<layer library> [EXCLUDE_FROM_ALL]) -> layercheck_<layer>
function(ranfold_link_check layer)
  string(REGEX REPLACE "^ranfold_" "" name ${layer})
  add_executable(layercheck_${name} ${ARGN} ${CMAKE_BINARY_DIR}/generated/layercheck.cpp)
  # The library once whole, ahead of everything, then as itself, which puts
  # the libraries it links (the layers below, the outside ones) after it.
  target_link_options(layercheck_${name} PRIVATE
    LINKER:--whole-archive $<TARGET_FILE:${layer}> LINKER:--no-whole-archive)
  target_link_libraries(layercheck_${name} PRIVATE ${layer})
  set_target_properties(layercheck_${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layercheck)
endfunction()

foreach(layer ${RANFOLD_LAYERS})
  ranfold_link_check(${layer})
endforeach()

if(RANFOLD_TESTS)
  add_test(NAME layers.sources COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR}/src)
  add_test(NAME layers.planted COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/planted.sh ${CMAKE_SOURCE_DIR})

  # Planted calls, built only by the test layers.linkplanted: a source
  # added to a layer (it links that layer's library, as the layer's own
  # sources do) that calls a function of a layer above it, beside it, or
  # below it. The first two must fail the link check naming the function,
  # the last must link.
  set(RANFOLD_PLANTS
    host_up=ranfold_host decode_beside=ranfold_decode export_beside=ranfold_export decode_down=ranfold_decode)
  foreach(plant ${RANFOLD_PLANTS})
    string(REGEX MATCH "^([a-z_]+)=(.*)$" _ ${plant})
    add_library(ranfold_plant_${CMAKE_MATCH_1} STATIC EXCLUDE_FROM_ALL
      ${CMAKE_SOURCE_DIR}/tests/layers/plant/${CMAKE_MATCH_1}.cpp)
    target_link_libraries(ranfold_plant_${CMAKE_MATCH_1} PUBLIC ${CMAKE_MATCH_2})
    ranfold_link_check(ranfold_plant_${CMAKE_MATCH_1} EXCLUDE_FROM_ALL)
  endforeach()
  add_test(NAME layers.linkplanted
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/linkplanted.sh ${CMAKE_BINARY_DIR})
  # It builds in this build folder: not while other tests build there.
  set_tests_properties(layers.linkplanted PROPERTIES RESOURCE_LOCK build_tree TIMEOUT 300)
endif()
