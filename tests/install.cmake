# Install test: installs this build into a scratch DESTDIR and checks what
# lands there, starts the installed game from another folder, then uninstalls.
add_test(NAME install
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/check-install.sh
          ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${DREVAK_CONVERT})
# Serial: it borrows the build's install manifest and runs the real game.
set_tests_properties(install PROPERTIES LABELS install TIMEOUT 180 RUN_SERIAL TRUE)
