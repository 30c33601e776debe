# The golden runs: every replay script and the README's screenshots played by
# drevak-replay, a dump every 500 ms and a shot every 1500 ms, compared with
# the run stored in tests/golden/ (make golden stores them anew).
file(GLOB golden_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/replays/*.txt)
list(APPEND golden_scripts ${CMAKE_SOURCE_DIR}/docs/screenshots.txt)
foreach(script ${golden_scripts})
  get_filename_component(name ${script} NAME_WE)
  string(REPLACE "-" "_" test ${name})
  add_test(NAME golden_${test}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/golden/compare.sh $<TARGET_FILE:drevak-replay>
            ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/golden ${script})
  set_tests_properties(golden_${test} PROPERTIES LABELS golden TIMEOUT 300)
endforeach()
