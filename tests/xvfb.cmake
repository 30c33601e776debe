# The real game on a real (virtual) display: run alone with `ctest -L xvfb`.
add_test(NAME xvfb_smoke
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/smoke.sh $<TARGET_FILE:drevak> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(xvfb_smoke PROPERTIES LABELS xvfb TIMEOUT 120)
