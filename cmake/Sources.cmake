# The game's sources, one list for the desktop build (the drevak_core library)
# and the browser build (cmake/web.cmake): every file of the game's folders but
# the two entry points (shell/main.cpp, shell/WebMain.cpp), and the opening of
# outside files (platform/RegularFile), which every platform shares.
file(GLOB DREVAK_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/sprite/*.cpp ${CMAKE_SOURCE_DIR}/font/*.cpp ${CMAKE_SOURCE_DIR}/actors/*.cpp
  ${CMAKE_SOURCE_DIR}/level/*.cpp ${CMAKE_SOURCE_DIR}/shell/*.cpp)
list(REMOVE_ITEM DREVAK_GAME_SOURCES
  ${CMAKE_SOURCE_DIR}/shell/main.cpp ${CMAKE_SOURCE_DIR}/shell/WebMain.cpp)
list(APPEND DREVAK_GAME_SOURCES ${CMAKE_SOURCE_DIR}/platform/RegularFile.cpp)
# The glyph blend's plain loop is written without jumps so that the compiler
# can widen it to the machine's vector instructions, which -O2 alone does not
# ask for: the heads-up display's text then costs what the screen copies cost.
set_source_files_properties(${CMAKE_SOURCE_DIR}/font/GlyphBlend.cpp PROPERTIES COMPILE_OPTIONS -ftree-vectorize)
