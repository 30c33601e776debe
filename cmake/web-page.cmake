# Writes the page and its service worker into the web build (cmake -P, from
# web.cmake after each link): the page learns the data's size, so that it can
# show the load's progress and catch data of the wrong size; the service worker
# learns each file's size and SHA-256, so that it keeps a file by its content
# (a build that changed only the code keeps the cached data) and never keeps
# or serves one cut short or damaged. The build's name is made from the same
# digests: the same files give the same page and worker.
#   cmake -DSOURCE=platform/web -DBUILD=build-web -P cmake/web-page.cmake
file(SIZE ${BUILD}/drevak.data DREVAK_DATA_BYTES)
set(table "")
set(hashes "")
# One line of the worker's table, "  'name': [bytes, 'sha256'],".
macro(add_file name)
  file(SIZE ${BUILD}/${name} bytes)
  file(SHA256 ${BUILD}/${name} hash)
  string(APPEND table "  '${name}': [${bytes}, '${hash}'],\n")
  string(APPEND hashes "${name} ${hash}\n")
endmacro()
foreach(name drevak.js drevak.wasm drevak.data style.css loader.js touch.js gamepad.js manifest.webmanifest
        icon.svg icon-192.png icon-512.png)
  add_file(${name})
endforeach()
# The page and the worker by their sources, which hold nothing else that changes.
foreach(file ${SOURCE}/index.html ${SOURCE}/sw.js)
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 DREVAK_BUILD_ID "${hashes}")
string(SUBSTRING ${DREVAK_BUILD_ID} 0 16 DREVAK_BUILD_ID)
configure_file(${SOURCE}/index.html ${BUILD}/index.html @ONLY)
add_file(index.html)
string(REGEX REPLACE ",\n$" "\n" DREVAK_FILES "${table}")
configure_file(${SOURCE}/sw.js ${BUILD}/sw.js @ONLY)
# configure_file leaves a file it would write the same untouched: both are
# marked as made now, so that the build does not write them again.
file(TOUCH ${BUILD}/index.html ${BUILD}/sw.js)
