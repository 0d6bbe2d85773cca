# Fuzz targets: one per place where untrusted bytes enter.
#
# Every build makes <name>_replay, which runs the target over its seed corpus (and the inputs of
# faults once found, kept there) as an ordinary test. With WV_FUZZ=ON (g++ instrumentation,
# usually with WV_SANITIZE=ON) it also makes <name>_fuzz, the coverage-guided fuzzer, and a test
# labelled "fuzz" that runs it for WV_FUZZ_SECONDS.
set(WV_FUZZ_SECONDS 10 CACHE STRING "How long each fuzz test runs")
set(WV_FUZZ_SUPPORT ${CMAKE_SOURCE_DIR}/platform/testing/fuzz)

if(WV_FUZZ)
  file(GLOB wv_fuzz_engine_candidates
       /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
  list(SORT wv_fuzz_engine_candidates)
  list(REVERSE wv_fuzz_engine_candidates)
  list(GET wv_fuzz_engine_candidates 0 WV_FUZZ_ENGINE)
  if(NOT WV_FUZZ_ENGINE)
    message(FATAL_ERROR "WV_FUZZ needs the fuzzing engine library (Debian package libclang-rt-dev)")
  endif()
  message(STATUS "Fuzzing engine: ${WV_FUZZ_ENGINE}")
  # An object library: its hooks must be in every fuzz program even where a library already
  # has empty ones (an archive member would not be pulled in then).
  add_library(wv_fuzz_engine OBJECT ${WV_FUZZ_SUPPORT}/engine_coverage.cpp)
  # The engine's own hooks must not report themselves.
  set_source_files_properties(${WV_FUZZ_SUPPORT}/engine_coverage.cpp PROPERTIES COMPILE_OPTIONS
                              "-fno-sanitize=all;-fno-sanitize-coverage=trace-pc,trace-cmp")
  add_custom_target(wv_fuzz_all)
  if(WV_SANITIZE)
    # A fuzzing run keeps the input of a fault each sanitizer stops at: checked on a target with
    # planted faults, through the same script everyone fuzzes with.
    add_executable(planted_fault_fuzz ${WV_FUZZ_SUPPORT}/planted_fault_fuzz.cpp)
    target_link_libraries(planted_fault_fuzz PRIVATE wv_fuzz_engine -rdynamic -Wl,--allow-multiple-definition
                                                     ${WV_FUZZ_ENGINE} Threads::Threads)
    add_dependencies(wv_fuzz_all planted_fault_fuzz)
    foreach(planted UB OOB)
      add_test(NAME fuzz_keeps_input_of_planted_${planted}
               COMMAND ${WV_FUZZ_SUPPORT}/check_fault_kept.sh ${WV_FUZZ_SUPPORT}/run_fuzzer.sh
                       $<TARGET_FILE:planted_fault_fuzz> ${CMAKE_BINARY_DIR}/fuzz-work/planted_${planted} ${planted}x)
      set_tests_properties(fuzz_keeps_input_of_planted_${planted} PROPERTIES LABELS fuzz TIMEOUT 120)
    endforeach()
  endif()
endif()

# The empty coverage hooks an instrumented library needs when no fuzz target is around.
function(wv_add_coverage_defaults target)
  if(WV_FUZZ)
    target_sources(${target} PRIVATE ${WV_FUZZ_SUPPORT}/coverage_defaults.cpp)
    # Uninstrumented, in the target's own folder (a source's options hold only in the folder that
    # sets them): an instrumented empty hook would call itself for ever.
    set_source_files_properties(${WV_FUZZ_SUPPORT}/coverage_defaults.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-fno-sanitize-coverage=trace-pc,trace-cmp")
  endif()
endfunction()

# wv_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir> [DICT <file>])
function(wv_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  set(env "WV_PLATFORM_ROOT=${CMAKE_BINARY_DIR}/test-roots/${name};WV_HEADLESS=1")

  add_executable(${name}_replay ${F_SOURCES} ${WV_FUZZ_SUPPORT}/replay_main.cpp)
  # The replayer asks at run time whether the target has an initialiser: compiled beside the
  # target's source, the compiler would see the answer and warn that the question is moot.
  set_source_files_properties(${WV_FUZZ_SUPPORT}/replay_main.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${corpus})
  set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)

  if(WV_FUZZ)
    # The instrumented shared libraries find the coverage hooks in the program (-rdynamic).
    target_link_libraries(${name}_replay PRIVATE wv_fuzz_engine -rdynamic)
    add_executable(${name}_fuzz ${F_SOURCES})
    # Our hook for plain block coverage stands in for the engine's, which refuses that kind.
    target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS} wv_fuzz_engine -rdynamic -Wl,--allow-multiple-definition
                                               ${WV_FUZZ_ENGINE} Threads::Threads)
    add_dependencies(wv_fuzz_all ${name}_fuzz)
    set(dict "")
    if(F_DICT)
      get_filename_component(dict ${F_DICT} ABSOLUTE)
    endif()
    add_test(NAME ${name}_fuzz
             COMMAND ${WV_FUZZ_SUPPORT}/run_fuzzer.sh $<TARGET_FILE:${name}_fuzz> ${corpus}
                     ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${WV_FUZZ_SECONDS} ${dict})
    set_tests_properties(${name}_fuzz PROPERTIES ENVIRONMENT "${env}" LABELS fuzz
                         TIMEOUT 900)
  endif()
endfunction()
