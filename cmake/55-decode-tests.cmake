# The decoder's peer-oracle tests read the strips of TIFF files that libtiff's
# own tools wrote.
if(TARGET test_decode)
  target_link_libraries(test_decode PRIVATE TIFF::TIFF)
endif()
