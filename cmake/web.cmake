# The browser build (make web, configured with emcmake): the game over our web
# SDL (platform/web/Web*.c; WebSDL.c says what it covers) and the web platform,
# the baked data of a native build preloaded into drevak.data, the page, and a
# gzipped copy of each file served.
# Included from the top CMakeLists.txt instead of everything native below it.

set(DREVAK_WEB_DATA "" CACHE PATH "A native build's baked data folder (holding Graphics/, font1/, font2/)")
if(NOT IS_DIRECTORY "${DREVAK_WEB_DATA}/Graphics" OR NOT IS_DIRECTORY "${DREVAK_WEB_DATA}/font1"
   OR NOT IS_DIRECTORY "${DREVAK_WEB_DATA}/font2")
  message(FATAL_ERROR "DREVAK_WEB_DATA (\"${DREVAK_WEB_DATA}\") holds no baked data: bake it natively first (make web does)")
endif()

# SDL 1.2's API headers (libsdl1.2-compat-dev), copied into the build so that no
# folder of the host's own headers is searched; emscripten's SDL headers are
# SDL 1.3's and are never reached.
set(DREVAK_SDL12_HEADERS /usr/include/SDL CACHE PATH "SDL 1.2's headers")
if(NOT EXISTS "${DREVAK_SDL12_HEADERS}/SDL.h")
  message(FATAL_ERROR "SDL 1.2's headers not found in ${DREVAK_SDL12_HEADERS} (Debian package libsdl1.2-compat-dev)")
endif()
file(COPY ${DREVAK_SDL12_HEADERS}/ DESTINATION ${CMAKE_BINARY_DIR}/sdl12)

# The game (cmake/Sources.cmake) with the browser's entry point in place of shell/main.cpp.
add_executable(drevak ${DREVAK_GAME_SOURCES} shell/WebMain.cpp
  platform/PlatformWeb.cpp platform/web/WebSDL.c platform/web/WebSurface.c platform/web/WebBlit.c
  platform/web/WebEvents.c platform/web/WebFiles.c platform/web/WebError.c)
target_include_directories(drevak PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sdl12)
# The release optimisation whatever the build type (the browser runs what it
# is given), with wasm SIMD for the loops the compiler can widen.
target_compile_options(drevak PRIVATE -O2 -msimd128)

# The data: the files of the three folders the game reads, nothing else of the
# folder, named one by one in sorted order (given a folder, the packager packs
# its files in the order the disk lists them, which differs from one bake to
# the next); the glob is checked again at each build.
set(DREVAK_WEB_DATA_STAMP ${DREVAK_WEB_DATA}/.baked)
file(GLOB_RECURSE data_files LIST_DIRECTORIES false RELATIVE ${DREVAK_WEB_DATA} CONFIGURE_DEPENDS
     ${DREVAK_WEB_DATA}/Graphics/* ${DREVAK_WEB_DATA}/font1/* ${DREVAK_WEB_DATA}/font2/*)
list(SORT data_files)
set(preload "")
foreach(file ${data_files})
  list(APPEND preload "SHELL:--preload-file ${DREVAK_WEB_DATA}/${file}@/${file}")
endforeach()
# ASYNCIFY lets the game's loops yield to the browser (PlatformWeb.cpp); the
# runtime exits with the game, so that the page can say the game has ended.
target_link_options(drevak PRIVATE -O2 -sASYNCIFY -sASYNCIFY_IMPORTS=waitForFrame -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=web ${preload})
if(EXISTS ${DREVAK_WEB_DATA_STAMP})
  set_target_properties(drevak PROPERTIES LINK_DEPENDS ${DREVAK_WEB_DATA_STAMP})
endif()
# The packager gives the data a random id at each link, which only its
# IndexedDB cache (not used here) reads: the id is made from the data's
# digest instead, so that a link of the same sources gives the same drevak.js.
add_custom_command(TARGET drevak POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/web-package-id.cmake
  VERBATIM)

# The page beside the script: the page and its service worker written with the
# data's size, each file's digest and the build's name (cmake/web-page.cmake),
# its style, scripts and manifest, the icons made from the ship's vector art
# as the desktop's are; and the gzipped copies a static host can serve (with
# Content-Encoding: gzip; see the README).
find_program(DREVAK_RSVG_CONVERT rsvg-convert REQUIRED)
set(icons ${CMAKE_BINARY_DIR}/icons/drevak.svg ${CMAKE_BINARY_DIR}/icons/192x192/drevak.png
    ${CMAKE_BINARY_DIR}/icons/512x512/drevak.png)
add_custom_command(OUTPUT ${icons}
  COMMAND sh ${CMAKE_SOURCE_DIR}/dist/make-icons.sh ${DREVAK_RSVG_CONVERT} ${CMAKE_SOURCE_DIR}/art
          ${CMAKE_BINARY_DIR}/icons 192 512
  DEPENDS ${CMAKE_SOURCE_DIR}/art/fighter.svg ${CMAKE_SOURCE_DIR}/art/fighter-flame1.svg
          ${CMAKE_SOURCE_DIR}/dist/make-icons.sh
  COMMENT "Making the page's icons"
  VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon.svg ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E copy icons/drevak.svg icon.svg
  COMMAND ${CMAKE_COMMAND} -E copy icons/192x192/drevak.png icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy icons/512x512/drevak.png icon-512.png
  DEPENDS ${icons}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
# The page's style and scripts as they are: the loader and its status box,
# the touch controls, the gamepad.
set(page_files style.css loader.js touch.js gamepad.js manifest.webmanifest)
set(page_copies "")
foreach(file ${page_files})
  configure_file(platform/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
  list(APPEND page_copies ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web -DBUILD=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/web-page.cmake
  DEPENDS drevak ${CMAKE_BINARY_DIR}/icon.svg ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
          ${CMAKE_SOURCE_DIR}/cmake/web-page.cmake ${CMAKE_SOURCE_DIR}/platform/web/index.html
          ${CMAKE_SOURCE_DIR}/platform/web/sw.js ${page_copies}
  COMMENT "Writing the page and its service worker"
  VERBATIM)
set(served index.html drevak.js drevak.wasm drevak.data sw.js ${page_files} icon.svg)
set(gzipped "")
foreach(file ${served})
  list(APPEND gzipped ${CMAKE_BINARY_DIR}/${file}.gz)
endforeach()
# gzip gives each copy its original's time: touched after, so that the copies
# stand newer than what they are made from and a build with nothing changed
# makes them not again.
add_custom_command(OUTPUT ${gzipped}
  COMMAND gzip -9 -n -k -f ${served}
  COMMAND ${CMAKE_COMMAND} -E touch ${gzipped}
  DEPENDS drevak ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/icon.svg
          ${page_copies} ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Gzipping the served files"
  VERBATIM)
add_custom_target(web-gzip ALL DEPENDS ${gzipped})
