# The web SDL's pixel and file parts (platform/web/WebSurface.c, WebBlit.c,
# WebFiles.c, with WebError.c) built natively against SDL 1.2's headers but not its library:
# their pixels and BMP words in a fixed byte order (label websdl).
add_executable(test_websdl websdl/WebPixelsTest.cpp websdl/WebStubs.c
  ${CMAKE_SOURCE_DIR}/platform/web/WebSurface.c ${CMAKE_SOURCE_DIR}/platform/web/WebBlit.c
  ${CMAKE_SOURCE_DIR}/platform/web/WebFiles.c ${CMAKE_SOURCE_DIR}/platform/web/WebError.c)
target_include_directories(test_websdl PRIVATE ${CMAKE_SOURCE_DIR} ${SDL_INCLUDE_DIRS})
target_link_libraries(test_websdl GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_websdl DISCOVERY_TIMEOUT 30 PROPERTIES LABELS websdl)
