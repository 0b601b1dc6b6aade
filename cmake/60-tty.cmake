# The terminal presentation (src/host/tty) belongs to the core: it needs no
# library beyond zlib, and the program chooses it when there is no display.
file(GLOB TTY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/tty/*.cpp)
target_sources(ranfold_core PRIVATE ${TTY_SOURCES})

# Its tests run the program in a pseudo-terminal and in tmux.
if(TARGET test_tty)
  add_dependencies(test_tty ranfold language)
  target_link_libraries(test_tty PRIVATE util ZLIB::ZLIB)
endif()
