# The baker gives the same bytes on every run: a fresh bake must match build/data.
add_test(NAME art_bake_repeats
  COMMAND ${CMAKE_COMMAND} -DBAKER=$<TARGET_FILE:drevak-bake> -DART=${CMAKE_SOURCE_DIR}/art
          -DSANS=${DREVAK_SANS_FACE} -DBOLD=${DREVAK_BOLD_FACE}
          -DOUT=${CMAKE_BINARY_DIR}/bake-repeat -DDATA=${CMAKE_BINARY_DIR}/data
          -P ${CMAKE_CURRENT_SOURCE_DIR}/art/BakeRepeats.cmake)
