# Package test: builds the Debian package in a scratch folder, checks lintian's
# report and the file list, and starts the unpacked game. It takes a whole
# build of its own, so `make test` leaves it out; `make test-package` and CI
# run it (label package).
add_test(NAME package
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/check-package.sh
          ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(package PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE)
