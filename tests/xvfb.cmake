# The real game on a real (virtual) display, with a window manager: at the
# game's own size, on a larger 4:3 screen and on a wide one (black bars at the
# sides); and on the two larger screens without one. Run them alone with `ctest -L xvfb`.
foreach(size 800x600 1024x768 1920x1080)
  add_test(NAME xvfb_smoke_${size}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/smoke.sh ${DREVAK_CONVERT} $<TARGET_FILE:drevak>
            $<TARGET_FILE:drevak-replay> ${CMAKE_BINARY_DIR}/data ${size})
  set_tests_properties(xvfb_smoke_${size} PROPERTIES LABELS xvfb TIMEOUT 120)
endforeach()
# Without a window manager (a kiosk): the full-screen window must still cover
# a larger screen and show the whole picture scaled, not a part of it.
foreach(size 1024x768 1920x1080)
  add_test(NAME xvfb_smoke_${size}_bare
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/smoke.sh ${DREVAK_CONVERT} $<TARGET_FILE:drevak>
            $<TARGET_FILE:drevak-replay> ${CMAKE_BINARY_DIR}/data ${size} bare)
  set_tests_properties(xvfb_smoke_${size}_bare PROPERTIES LABELS xvfb TIMEOUT 120)
endforeach()
# The screenshot comparison itself: doctored screens must fail it.
add_test(NAME xvfb_compare_check
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/compare_check.sh ${DREVAK_CONVERT}
          $<TARGET_FILE:drevak-replay> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(xvfb_compare_check PROPERTIES LABELS xvfb TIMEOUT 120)
# The X server ends under the running game, on the title and in a game, in
# an orderly way and as a crash: the game must end at once, never hang.
foreach(case title_TERM game_KILL)
  string(REPLACE "_" ";" args ${case})
  add_test(NAME xvfb_display_lost_${case}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/display_lost.sh $<TARGET_FILE:drevak>
            ${CMAKE_BINARY_DIR}/data ${args})
  set_tests_properties(xvfb_display_lost_${case} PROPERTIES LABELS xvfb TIMEOUT 60)
endforeach()
# The screens' pace: flips counted from outside by a stand-in for SDL_Flip.
add_library(flipcount MODULE ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/FlipCounter.c)
target_link_libraries(flipcount PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(flipcount PROPERTIES PREFIX lib LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
foreach(case 800x600_default 800x600_off 1920x1080_default 1920x1080_off 800x600_default_hidden)
  string(REPLACE "_" ";" args ${case})
  add_test(NAME xvfb_pace_${case}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/pace.sh $<TARGET_FILE:drevak>
            ${CMAKE_BINARY_DIR}/data $<TARGET_FILE:flipcount> ${args})
  # Alone: the flips are counted against the clock, and a busy machine slows them.
  set_tests_properties(xvfb_pace_${case} PROPERTIES LABELS xvfb TIMEOUT 90 RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77)
endforeach()
# The game's window destroyed under it by another client and the server ended
# just after, as when a rootless X server's compositor crashes: its next flip
# is refused with an X error, and the game must still end at once. Eight runs
# on a large screen (the game used to hang in some).
find_package(X11 REQUIRED)
add_executable(destroy_window ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/destroy_window.c)
target_link_libraries(destroy_window X11::X11)
add_test(NAME xvfb_display_lost_game_DESTROY
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/display_lost.sh $<TARGET_FILE:drevak>
          ${CMAKE_BINARY_DIR}/data game DESTROY $<TARGET_FILE:destroy_window> 8)
set_tests_properties(xvfb_display_lost_game_DESTROY PROPERTIES LABELS xvfb TIMEOUT 120)
