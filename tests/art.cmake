# The baker gives the same bytes on every run: a fresh bake must match build/data,
# by the baker that baked it (in a cross build, DREVAK_BAKER's, not the target's).
if(DREVAK_BAKER)
  set(DREVAK_REPEAT_BAKER ${DREVAK_BAKER})
else()
  set(DREVAK_REPEAT_BAKER $<TARGET_FILE:drevak-bake>)
endif()
add_test(NAME art_bake_repeats
  COMMAND ${CMAKE_COMMAND} -DBAKER=${DREVAK_REPEAT_BAKER} -DART=${CMAKE_SOURCE_DIR}/art
          -DSANS=${DREVAK_SANS_FACE} -DBOLD=${DREVAK_BOLD_FACE}
          -DOUT=${CMAKE_BINARY_DIR}/bake-repeat -DDATA=${CMAKE_BINARY_DIR}/data
          -P ${CMAKE_CURRENT_SOURCE_DIR}/art/BakeRepeats.cmake)
