# Installation: the game (by default under libexec), a launcher (in bin) that
# runs it from its data folder, the baked data, desktop entry, icons, metainfo
# and manual. The folders, the icons' renderer and the entry's web addresses
# are options (cmake/Options.cmake).

# The launcher reaches the game and its data by paths relative to its own folder.
foreach(piece BINDIR GAME DATA)
  if(IS_ABSOLUTE "${DREVAK_INSTALL_${piece}}")
    set(DREVAK_INSTALL_FULL_${piece} ${DREVAK_INSTALL_${piece}})
  else()
    set(DREVAK_INSTALL_FULL_${piece} ${CMAKE_INSTALL_PREFIX}/${DREVAK_INSTALL_${piece}})
  endif()
endforeach()
file(RELATIVE_PATH DREVAK_REL_GAME
  ${DREVAK_INSTALL_FULL_BINDIR} ${DREVAK_INSTALL_FULL_GAME}/drevak)
file(RELATIVE_PATH DREVAK_REL_DATA
  ${DREVAK_INSTALL_FULL_BINDIR} ${DREVAK_INSTALL_FULL_DATA})

set(DREVAK_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(DREVAK_STAGE ${CMAKE_BINARY_DIR}/dist)
configure_file(${DREVAK_DIST}/drevak.sh.in ${DREVAK_STAGE}/drevak @ONLY)
configure_file(${DREVAK_DIST}/drevak.6.in ${DREVAK_STAGE}/drevak.6 @ONLY)
configure_file(${DREVAK_DIST}/drevak.metainfo.xml.in ${DREVAK_STAGE}/drevak.metainfo.xml @ONLY)

# Icons rendered from the ship's vector art at each size, so they follow the
# art and stay sharp at every size. Remade only when the art or the script
# changes; a build with nothing to do says nothing about them.
set(DREVAK_ICON_SIZES 32 48 64 128 256)
set(DREVAK_ICON_FILES)
foreach(size ${DREVAK_ICON_SIZES})
  list(APPEND DREVAK_ICON_FILES ${DREVAK_STAGE}/icons/${size}x${size}/drevak.png)
endforeach()
add_custom_command(OUTPUT ${DREVAK_ICON_FILES}
  COMMAND sh ${DREVAK_DIST}/make-icons.sh ${DREVAK_RSVG_CONVERT}
          ${CMAKE_CURRENT_SOURCE_DIR}/art ${DREVAK_STAGE}/icons ${DREVAK_ICON_SIZES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/fighter.svg
          ${CMAKE_CURRENT_SOURCE_DIR}/art/fighter-flame1.svg
          ${DREVAK_DIST}/make-icons.sh
  COMMENT "Making the desktop icons"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${DREVAK_ICON_FILES})

# Every folder the files below go to: the install notes which of them (and of
# the folders above them) it creates, for the uninstall (dist/note-folders.cmake).
set(DREVAK_INSTALL_FOLDERS ${DREVAK_INSTALL_GAME} ${DREVAK_INSTALL_BINDIR} ${DREVAK_INSTALL_DATA}
  ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
  ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DOCDIR})
foreach(size ${DREVAK_ICON_SIZES})
  list(APPEND DREVAK_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(DREVAK_CREATED_LIST ${CMAKE_BINARY_DIR}/install_folders.txt)
install(CODE "set(FOLDERS \"${DREVAK_INSTALL_FOLDERS}\")
set(CREATED_LIST \"${DREVAK_CREATED_LIST}\")")
install(SCRIPT ${DREVAK_DIST}/note-folders.cmake)

install(TARGETS drevak RUNTIME DESTINATION ${DREVAK_INSTALL_GAME})
install(PROGRAMS ${DREVAK_STAGE}/drevak DESTINATION ${DREVAK_INSTALL_BINDIR})
install(DIRECTORY
  ${CMAKE_BINARY_DIR}/data/Graphics
  ${CMAKE_BINARY_DIR}/data/font1
  ${CMAKE_BINARY_DIR}/data/font2
  DESTINATION ${DREVAK_INSTALL_DATA})
install(FILES ${DREVAK_DIST}/drevak.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${DREVAK_ICON_SIZES})
  install(FILES ${DREVAK_STAGE}/icons/${size}x${size}/drevak.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${DREVAK_STAGE}/drevak.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DREVAK_STAGE}/drevak.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Removes what the last install wrote, as listed in its manifest, the folders
# of the game's own that it leaves empty, and the folders the installs created
# that are left empty (a shared folder that was there before stays). The script
# in the build folder runs without the build system (make uninstall calls it
# straight, so that root writes nothing into the owner's build).
# make install keeps its lists with the install (dist/record-install.cmake),
# and make uninstall reads them there; the game's own folders are listed here
# for it, one a line.
set(DREVAK_OWN_DIRS ${DREVAK_INSTALL_GAME} ${DREVAK_INSTALL_DATA} ${CMAKE_INSTALL_DOCDIR})
string(REPLACE ";" "\n" DREVAK_OWN_LINES "${DREVAK_OWN_DIRS}")
file(WRITE ${CMAKE_BINARY_DIR}/install_own_folders.txt "${DREVAK_OWN_LINES}\n")
file(WRITE ${CMAKE_BINARY_DIR}/uninstall.cmake
  "set(MANIFEST \"${CMAKE_BINARY_DIR}/install_manifest.txt\")\n"
  "set(CREATED_LIST \"${DREVAK_CREATED_LIST}\")\n"
  "set(OWN_DIRS \"${DREVAK_OWN_DIRS}\")\n"
  "include(\"${DREVAK_DIST}/uninstall.cmake\")\n")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
  VERBATIM)
