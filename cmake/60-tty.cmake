# The terminal presentation (src/host/tty) is part of the host layer
# (CMakeLists.txt). Its tests run the program in a pseudo-terminal and in tmux.
if(TARGET test_tty)
  add_dependencies(test_tty ranfold language)
  target_link_libraries(test_tty PRIVATE util ZLIB::ZLIB)
endif()
