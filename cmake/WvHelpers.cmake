# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt.
function(wv_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Adds <top>/<sub> for the given subfolders, where they exist (used by the 32-bit build).
function(wv_add_subdirs_named top)
  foreach(sub ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${top}/${sub}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${top}/${sub} ${CMAKE_BINARY_DIR}/${top}/${sub})
    endif()
  endforeach()
endfunction()

# wv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library; run by CTest with a private platform root.
# In the 32-bit build only the tests named in WV_M32_TESTS are built and run; the others stay
# targets (so their folders' further settings apply) that are not built.
function(wv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WV_M32 AND NOT name IN_LIST WV_M32_TESTS)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(WV_SANITIZE)
    target_link_libraries(${name} PRIVATE wv_leak_check_defaults)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Under the thread sanitizer the recorder program's suite alone runs 9 to 17 minutes.
  set(timeout 900)
  if(WV_TSAN)
    set(timeout 3600)
  endif()
  set(environment "WV_PLATFORM_ROOT=${CMAKE_BINARY_DIR}/test-roots/${name};WV_HEADLESS=1")
  if(WV_SANITIZE)
    # Speed only, every check stays on: a report's allocation and free stacks keep their 10
    # innermost calls instead of 30, so each of the suites' many small allocations unwinds and
    # stores a third of the frames.
    list(APPEND environment "ASAN_OPTIONS=malloc_context_size=10")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout})
endfunction()

# wv_add_x_display_test(<name> <test program> <gtest filter>): the program's tests that need an X
# display and the clipboard tool, run on a virtual display of their own by x_gtest_check.sh;
# skipped (77) where the X server or the tools are missing.
function(wv_add_x_display_test name program filter)
  if(WV_M32)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/platform/testing/x_gtest_check.sh $<TARGET_FILE:${program}> ${filter}
                   ${CMAKE_BINARY_DIR}/test-roots/${name}/out)
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK x_display_check  # one virtual X display and its program at a time
    TIMEOUT 120
    ENVIRONMENT
      "WV_PLATFORM_ROOT=${CMAKE_BINARY_DIR}/test-roots/${name};WV_HEADLESS=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/testing/desktop_libraries.lsan")
endfunction()

# wv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, not run by CI.
function(wv_add_benchmark name)
  if(NOT WV_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
