# pelorin_add_test(<Name> SOURCES <files…> LIBS <targets…> LABEL unit|ui|x11|integration [TIMEOUT s])
#
# One executable per unit under test. Unit and ui tests run offscreen; each x11 or integration test
# runs in a headless session of its own (scripts/session: its own X server, window manager, session
# bus, keyring and tray), so they run side by side without sharing a screen or focus. The target
# `unit-tests` builds every unit test.
function(pelorin_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(PELORIN_UNIT_ONLY AND NOT T_LABEL STREQUAL "unit")
    return()
  endif()
  if(NOT PELORIN_UNIT_TESTS AND T_LABEL STREQUAL "unit")
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test pelorin_test_support ${T_LIBS})
  pelorin_use_test_pch(${name})
  if(T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "ui")
    add_test(NAME ${name} COMMAND ${name})
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/session $<TARGET_FILE:${name}>)
  endif()
  set(env ${T_ENV})
  # One limit for a test, ctest's: Qt Test's own watchdog (five minutes a function, data rows
  # and all) would otherwise end a long end-to-end function on a busy machine first.
  math(EXPR function_ms "${T_TIMEOUT} * 1000")
  list(APPEND env QTEST_FUNCTION_TIMEOUT=${function_ms})
  if(T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "ui")
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "${env}")
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY PELORIN_UNIT_TESTS ${name})
  endif()
endfunction()

function(pelorin_finish_tests)
  get_property(units GLOBAL PROPERTY PELORIN_UNIT_TESTS)
  add_custom_target(unit-tests)
  if(units)
    add_dependencies(unit-tests ${units})
  endif()
endfunction()

# pelorin_add_fuzzer(<Name> SOURCES <files…> [LIBS <targets…>])
#
# A libFuzzer target (the `fuzz` preset builds with clang). The target `fuzzers` builds them all;
# scripts/test runs each for a bounded time, with its seed corpus from tests/Fuzz/corpus/<Name>
# when that folder exists.
function(pelorin_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY PELORIN_FUZZERS ${name})
endfunction()

# pelorin_add_benchmark(<Name> SOURCES <files…> [LIBS <targets…>] [ARGS <arguments…>])
#
# A benchmark executable in bench/. scripts/bench builds the target `benchmarks` and runs each,
# in the headless session, in the order they were added; each prints its own figures and ratios.
function(pelorin_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
  set_property(GLOBAL APPEND PROPERTY PELORIN_BENCHMARKS "${name}")
  set_property(GLOBAL PROPERTY PELORIN_BENCHMARK_ARGS_${name} "${B_ARGS}")
endfunction()

# Writes fuzzers.txt and benchmarks.txt (one name per line, benchmarks followed by their
# arguments) into the build folder for scripts/test and scripts/bench.
function(pelorin_finish_fuzzers_and_benchmarks)
  get_property(fuzzers GLOBAL PROPERTY PELORIN_FUZZERS)
  add_custom_target(fuzzers)
  if(fuzzers)
    add_dependencies(fuzzers ${fuzzers})
  endif()
  list(JOIN fuzzers "\n" fuzz_lines)
  file(WRITE ${PROJECT_BINARY_DIR}/fuzzers.txt "${fuzz_lines}\n")

  get_property(benchmarks GLOBAL PROPERTY PELORIN_BENCHMARKS)
  add_custom_target(benchmarks)
  set(bench_lines "")
  foreach(b IN LISTS benchmarks)
    add_dependencies(benchmarks ${b})
    get_property(args GLOBAL PROPERTY PELORIN_BENCHMARK_ARGS_${b})
    list(JOIN args " " args)
    string(APPEND bench_lines "${b} ${args}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/benchmarks.txt "${bench_lines}")
endfunction()
