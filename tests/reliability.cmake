# Reliability tests: bad data, the fuzz targets and their corpora, the soak.
# Included by tests/CMakeLists.txt; sanitizer and fuzz flags come from the
# DREVAK_SANITIZE and DREVAK_FUZZ options (cmake/Options.cmake).

set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(fuzz_targets font sprite replay)

# Every fuzz target also runs as a plain test over its committed corpus, so the
# normal and sanitizer builds replay each seed and each fixed crash.
add_library(fuzz_env STATIC ${fuzz_dir}/FuzzEnv.cpp)
target_link_libraries(fuzz_env PUBLIC drevak_core platform_scripted)
foreach(t ${fuzz_targets})
  string(SUBSTRING ${t} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${t} 1 -1 rest)
  set(source ${fuzz_dir}/${first}${rest}Fuzz.cpp)
  add_executable(corpus_${t} ${fuzz_dir}/CorpusMain.cpp ${source})
  target_link_libraries(corpus_${t} fuzz_env)
  if(t STREQUAL "replay")
    target_link_libraries(corpus_${t} replay_script)
  endif()
  add_test(NAME corpus_${t} COMMAND corpus_${t} ${fuzz_dir}/corpus/${t})
  set_tests_properties(corpus_${t} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
  if(DREVAK_FUZZ)
    add_executable(fuzz_${t} ${source})
    target_link_libraries(fuzz_${t} fuzz_env)
    if(t STREQUAL "replay")
      target_link_libraries(fuzz_${t} replay_script)
    endif()
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    list(APPEND fuzz_executables fuzz_${t})
  endif()
endforeach()
if(DREVAK_FUZZ)
  add_custom_target(fuzz_all DEPENDS ${fuzz_executables})
endif()

# Bad data: broken pictures, fonts, data folders and replay scripts.
file(GLOB baddata_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/baddata/*.cpp)
add_executable(test_baddata ${baddata_sources})
target_link_libraries(test_baddata test_support replay_script)
# Each table case is named by its own name generator; NO_PRETTY_VALUES keeps
# the printed parameter out of the CTest name as well. Some tests put pipes
# where files belong: a loader that opened one for reading would wait
# forever, so each test has a time limit.
gtest_discover_tests(test_baddata WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" TIMEOUT 120)
# The start-up tests also run the real game executable, the script tests the replay tool.
add_dependencies(test_baddata data drevak drevak-replay)

# The soak: the whole game under random keys for a long stretch of game time,
# with the world checked after every frame. make test runs ten minutes of game
# time; make soak runs two hours under the sanitizer build.
add_executable(drevak-soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/Soak.cpp)
target_link_libraries(drevak-soak drevak_core platform_scripted)
set_target_properties(drevak-soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(drevak-soak data)
add_test(NAME soak_ten_minutes
  COMMAND drevak-soak --seed 1 --minutes 10 --script ${CMAKE_BINARY_DIR}/soak-ten-minutes.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/data)
set_tests_properties(soak_ten_minutes PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy")
