# Package tests: `package` builds the Debian packages in a scratch folder,
# checks lintian's report and the file lists, and starts the unpacked game;
# `package_fresh_system` installs the two into a fresh Debian 12 root
# (made with mmdebstrap, cached in ~/.cache/drevak) and plays it there as a
# new user would; `package_autopkgtest` and `package_piuparts` run Debian's
# own checks there. They take a whole build of their own, so `make test`
# leaves them out; `make test-package` and CI run them (label package).
set(DREVAK_PACKAGE_OUT ${CMAKE_BINARY_DIR}/package-test)
add_test(NAME package
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/check-package.sh
          ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${DREVAK_PACKAGE_OUT})
set_tests_properties(package PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE
  FIXTURES_SETUP drevak_deb)
add_test(NAME package_fresh_system
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/fresh-system.sh
          ${DREVAK_PACKAGE_OUT} $<TARGET_FILE:drevak-replay> ${DREVAK_CONVERT})
# 77: not root, which chroot and the root's mounts need, or no network.
set_tests_properties(package_fresh_system PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE
  FIXTURES_REQUIRED drevak_deb FIXTURES_SETUP drevak_root SKIP_RETURN_CODE 77)
# Debian's own checks in a copy of that root: the package's tests
# (debian/tests/) under autopkgtest, and piuparts' install, purge and
# adequate check from a local repository. 77: as package_fresh_system.
foreach(tool autopkgtest piuparts)
  add_test(NAME package_${tool}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/debian-tests.sh ${tool} ${DREVAK_PACKAGE_OUT})
  set_tests_properties(package_${tool} PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE
    FIXTURES_REQUIRED "drevak_deb;drevak_root" SKIP_RETURN_CODE 77)
endforeach()
# Those two on doctored packages (a file left after the purge, a broken link,
# a launcher that writes to stderr), not as root and without a network.
add_test(NAME package_debian_tests_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/debian-tests-test.sh ${DREVAK_PACKAGE_OUT})
set_tests_properties(package_debian_tests_faults PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE
  FIXTURES_REQUIRED "drevak_deb;drevak_root" SKIP_RETURN_CODE 77)
# The fresh-system test without a network, stopped by a signal, and after a
# run that was killed: after package_fresh_system, whose cached root it uses.
add_test(NAME package_fresh_system_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/fresh-system-test.sh
          ${DREVAK_PACKAGE_OUT} $<TARGET_FILE:drevak-replay> ${DREVAK_CONVERT})
set_tests_properties(package_fresh_system_faults PROPERTIES LABELS package TIMEOUT 600 RUN_SERIAL TRUE
  FIXTURES_REQUIRED "drevak_deb;drevak_root" SKIP_RETURN_CODE 77)

# The packaging tools' own checks, quick and needing neither root, a display
# nor the network, so make test and the package build run them: build-deb
# refuses output folders it did not make, the bootstrap waits for another
# apt, and a failed start check stops what it started.
add_test(NAME build_deb_output_folder
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/build-deb-test.sh ${CMAKE_SOURCE_DIR})
add_test(NAME game_checks_stop_a_failed_start
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/game-checks-test.sh)
set_tests_properties(build_deb_output_folder game_checks_stop_a_failed_start PROPERTIES TIMEOUT 60)
add_test(NAME bootstrap_waits_for_apt_locks
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/bootstrap-test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(bootstrap_waits_for_apt_locks PROPERTIES TIMEOUT 60)

# The cached Debian roots of the fresh-system and cross tests on full disks,
# damaged, shared between architecture lists and recipes, and inside a
# chroot: stand-ins for mmdebstrap and small tmpfs disks, so it is quick and
# needs no network, but root (skipped, 77, otherwise) and mounts, which the
# package build's own test run must not make: label package.
add_test(NAME debian_root_cache_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/root-cache-test.sh)
set_tests_properties(debian_root_cache_faults PROPERTIES LABELS package TIMEOUT 120
  SKIP_RETURN_CODE 77)
