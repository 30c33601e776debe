# Writes the page and its service worker into the web build (cmake -P, from
# web.cmake after each link): the page learns the data's size, so that it can
# show the load's progress and catch data of the wrong size; the service
# worker's cache is named by the build, so that a newly published build
# replaces the files of the old one.
#   cmake -DSOURCE=platform/web -DBUILD=build-web -P cmake/web-page.cmake
file(SIZE ${BUILD}/drevak.data DREVAK_DATA_BYTES)
# The build: every file the page serves, hashed together (the page and the
# worker by their sources, which hold nothing else that changes).
set(hashes "")
foreach(file ${BUILD}/drevak.js ${BUILD}/drevak.wasm ${BUILD}/drevak.data ${SOURCE}/index.html
        ${SOURCE}/sw.js ${SOURCE}/manifest.webmanifest ${BUILD}/icon.svg)
  file(SHA256 ${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 DREVAK_BUILD_ID "${hashes}")
string(SUBSTRING ${DREVAK_BUILD_ID} 0 16 DREVAK_BUILD_ID)
configure_file(${SOURCE}/index.html ${BUILD}/index.html @ONLY)
configure_file(${SOURCE}/sw.js ${BUILD}/sw.js @ONLY)
