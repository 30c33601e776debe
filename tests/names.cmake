# Test names: every parameterised case must list with a readable parameter. A
# table row without a PrintTo shows in GoogleTest's messages as raw bytes
# ("16-byte object <E2-A8 ...>"), which say nothing about the case.
set(listed_programs)
foreach(suite sprite font actors level shell art e2e baddata)
  list(APPEND listed_programs $<TARGET_FILE:test_${suite}>)
endforeach()
add_test(NAME test_cases_print_readably
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ReadableCases.cmake
          ${listed_programs})
