# The display's own tools and test additions: the test picture program for
# the window, and the SDL key mapping, which the display tests check without
# linking SDL (they need its headers only).
if(TARGET ranfold_sdl)
  add_executable(showframe ${CMAKE_SOURCE_DIR}/tools/showframe/showframe.cpp)
  target_link_libraries(showframe PRIVATE ranfold_sdl)
endif()

if(TARGET test_display)
  target_sources(test_display PRIVATE ${CMAKE_SOURCE_DIR}/src/host/sdl/keymap.cpp)
  target_include_directories(test_display PRIVATE ${SDL2_INCLUDE_DIRS})
endif()
