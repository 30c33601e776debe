# Gives the data package in drevak.js an id made from drevak.data's digest in
# place of the random one emscripten's file packager writes at each link (cmake
# -P, from web.cmake after each link), so that the same sources link to the
# same drevak.js.
#   cmake -DBUILD=build-web -P cmake/web-package-id.cmake
file(SHA256 ${BUILD}/drevak.data digest)
string(UUID id NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "drevak.data ${digest}" TYPE SHA1)
file(READ ${BUILD}/drevak.js script)
set(uuid "[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+")
string(REGEX MATCHALL "\"package_uuid\":\"${uuid}\"" found "${script}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${BUILD}/drevak.js: ${count} package ids where the packager writes one")
endif()
string(REGEX REPLACE "\"package_uuid\":\"${uuid}\"" "\"package_uuid\":\"${id}\"" script "${script}")
file(WRITE ${BUILD}/drevak.js "${script}")
