# The thumbnailer of file managers: the first page of a fax file as a small
# PNG picture (src/thumb), with the entry that tells the desktop which
# types it makes pictures of.
add_executable(ranfold-thumbnailer ${CMAKE_SOURCE_DIR}/src/thumb/main.cpp)
target_link_libraries(ranfold-thumbnailer PRIVATE ranfold_thumb)
install(TARGETS ranfold-thumbnailer RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/data/ranfold.thumbnailer DESTINATION share/thumbnailers)
