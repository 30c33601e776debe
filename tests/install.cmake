# Install test: installs this build into a scratch DESTDIR and checks what
# lands there, starts the installed game from another folder, then uninstalls.
add_test(NAME install
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/check-install.sh
          ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${DREVAK_CONVERT})
# Serial: it borrows the build's install manifest and runs the real game.
set_tests_properties(install PROPERTIES LABELS install TIMEOUT 180 RUN_SERIAL TRUE)

# sudo make install on an ordinary user's copy of the tree leaves the owner's
# play build usable. It needs root and builds the game in its copy, so it runs
# with the package tests (make test-package), skipped (77) when not root.
add_test(NAME sudo_install
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/sudo-install.sh ${CMAKE_SOURCE_DIR} 4)
set_tests_properties(sudo_install PROPERTIES LABELS package TIMEOUT 600 RUN_SERIAL TRUE
  SKIP_RETURN_CODE 77)
