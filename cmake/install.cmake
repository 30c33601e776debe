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

# Removes what the last install wrote, as listed in its manifest, and the
# folders of our own that it leaves empty (shared ones such as the icon theme
# stay).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          "-DOWN_DIRS=${DREVAK_INSTALL_GAME}$<SEMICOLON>${DREVAK_INSTALL_DATA}$<SEMICOLON>${CMAKE_INSTALL_DOCDIR}"
          -P ${DREVAK_DIST}/uninstall.cmake
  VERBATIM)
