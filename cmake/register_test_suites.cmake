# Read by CTest before it runs (see engine_add_test in tests/CMakeLists.txt): lists the tests of
# one GoogleTest program and registers one CTest entry per test suite, named after the suite and
# run as `program --gtest_filter=Suite.*`, so a suite pays the sanitized start-up once instead of
# once per test. The suites of `suite_each` (slow ones that gain from running side by side) keep
# one entry per test, named "Suite.Test"; their entries and those of the suites of `suite_first`
# get a cost, so a parallel CTest without timings of an earlier run (a fresh build) starts them
# before the quick ones. The suites of `suite_sharded` (entries "Suite=N") get N entries named
# "Suite#K/N", each running every Nth test of the suite in one process (GoogleTest's
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX). With the environment variable ENGINE_TEST_EACH set,
# every test has an entry of its own:
#   ENGINE_TEST_EACH=1 ctest --test-dir build -R 'DemoFlightTest\.DemoJet'
# The programs of `suite_bundled` (whose suites take a second or less) run their suites but those
# of `suite_first` as one entry named after the program: a sanitized test program's start-up (some
# 0.25 CPU-s) was most of such a suite's cost. With ENGINE_TEST_SUITES set, every suite has its
# entry again:
#   ENGINE_TEST_SUITES=1 ctest --test-dir build -R '^MissionStartTest$'
#
# Set by the including file: suite_program, suite_list (the generated file of entries),
# suite_label, suite_environment, suite_each, suite_first, suite_sharded, suite_bundled, suite_cmake and
# suite_config (the including file:
# a change to it lists the suites again).

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# Writes the entries of suite_program into suite_list.
function(_engine_list_suites)
  # The listing runs the sanitized program once; its own leak check has nothing to say.
  execute_process(
    COMMAND "${suite_cmake}" -E env "ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0"
      "${suite_program}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listed
    TIMEOUT 120)
  get_filename_component(program_name "${suite_program}" NAME)
  if(NOT listed EQUAL 0)
    # An entry that fails and shows why, rather than a run that silently has fewer tests.
    string(RANDOM LENGTH 8 tag)
    file(WRITE "${suite_list}.${tag}"
      "add_test([==[${program_name}_LISTING_FAILED]==] \"${suite_program}\" --gtest_list_tests)\n")
    file(RENAME "${suite_list}.${tag}" "${suite_list}")
    return()
  endif()

  # Parameter descriptions ("# GetParam() = ...") may hold anything: drop them first.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.[ ]*$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(tests_of_${suite})
      endif()
    elseif(line MATCHES "^  +([^ ]+)[ ]*$" AND NOT suite STREQUAL "")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        list(APPEND tests_of_${suite} "${test}")
      endif()
    endif()
  endforeach()

  set(base_properties "PROPERTIES LABELS \"${suite_label}\" ENVIRONMENT \"${suite_environment}\"")
  set(each "")        # ENGINE_TEST_EACH: one entry per test
  set(by_suite "")    # ENGINE_TEST_SUITES: one entry per suite (the slow ones as below)
  set(grouped "")     # by default: as by suite, but a bundled program's quick suites in one entry
  set(bundle "")
  foreach(suite IN LISTS suites)
    if(NOT tests_of_${suite})
      continue()
    endif()
    set(shards 0)
    foreach(sharded IN LISTS suite_sharded)
      if(sharded MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        set(shards ${CMAKE_MATCH_2})
      endif()
    endforeach()
    if(suite IN_LIST suite_each OR suite IN_LIST suite_first OR shards GREATER 0)
      set(properties "${base_properties} COST 100")
    else()
      set(properties "${base_properties}")
    endif()
    set(single "")
    foreach(test IN LISTS tests_of_${suite})
      string(APPEND single "add_test([==[${suite}.${test}]==] \"${suite_program}\" [==[--gtest_filter=${suite}.${test}]==])\n")
      string(APPEND single "set_tests_properties([==[${suite}.${test}]==] ${properties})\n")
    endforeach()
    string(APPEND each "${single}")
    if(suite IN_LIST suite_each)
      string(APPEND by_suite "${single}")
      string(APPEND grouped "${single}")
    elseif(shards GREATER 0)
      math(EXPR last "${shards} - 1")
      foreach(shard RANGE ${last})
        math(EXPR number "${shard} + 1")
        set(entry "${suite}#${number}/${shards}")
        string(CONCAT text
          "add_test([==[${entry}]==] \"${suite_program}\" [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${entry}]==] PROPERTIES LABELS \"${suite_label}\" COST 100 ENVIRONMENT "
          "\"${suite_environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}\")\n")
        string(APPEND by_suite "${text}")
        string(APPEND grouped "${text}")
      endforeach()
    else()
      # A suite of the same name in another program gets the program's name after it.
      string(CONCAT text
        "if(DEFINED \"engine_suite_seen_${suite}\")\n"
        "  set(entry [==[${suite}@${program_name}]==])\n"
        "else()\n"
        "  set(entry [==[${suite}]==])\n"
        "endif()\n"
        "set(\"engine_suite_seen_${suite}\" 1)\n"
        "add_test(\"\${entry}\" \"${suite_program}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties(\"\${entry}\" ${properties})\n")
      string(APPEND by_suite "${text}")
      if(program_name IN_LIST suite_bundled AND NOT suite IN_LIST suite_first)
        string(APPEND bundle "${suite}.*:")
      else()
        string(APPEND grouped "${text}")
      endif()
    endif()
  endforeach()
  if(NOT bundle STREQUAL "")
    string(APPEND grouped
      "add_test([==[${program_name}]==] \"${suite_program}\" [==[--gtest_filter=${bundle}]==])\n"
      "set_tests_properties([==[${program_name}]==] ${base_properties})\n")
  endif()
  # Written aside and renamed into place: a CTest started at the same moment reads the old list or
  # the new one, never half of one.
  string(RANDOM LENGTH 8 tag)
  file(WRITE "${suite_list}.${tag}" "if(DEFINED ENV{ENGINE_TEST_EACH})\n${each}"
    "elseif(DEFINED ENV{ENGINE_TEST_SUITES})\n${by_suite}else()\n${grouped}endif()\n")
  file(RENAME "${suite_list}.${tag}" "${suite_list}")
endfunction()

if(NOT EXISTS "${suite_program}")
  get_filename_component(missing "${suite_program}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
else()
  if(NOT EXISTS "${suite_list}" OR "${suite_program}" IS_NEWER_THAN "${suite_list}"
     OR "${suite_config}" IS_NEWER_THAN "${suite_list}")
    _engine_list_suites()
  endif()
  include("${suite_list}")
endif()
cmake_policy(POP)
