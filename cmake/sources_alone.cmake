# Checks that every source of a unity build compiles on its own: a source that uses what only a
# neighbour of its batch includes builds in the batch and fails anywhere else (a build without
# unity, another batch size, a new source added before it).
#
# It reads the tree's compile_commands.json, takes each batch's sources out of its unity file and
# gives every source but the first of its batch, with its target's own command, one syntax-only
# compile of its own, all of them in a ninja file under <tree>/sources-alone that ninja runs in parallel (again later, only
# what changed). The standard library and GoogleTest come from a precompiled header made once per
# set of compile flags, which keeps the pass to a fraction of a build: a source that leaves out a
# standard header is therefore not caught here, one that leaves out our own headers is.
#
# By default it checks the sources of the programs and libraries, which the run command builds
# too; with WITH_TESTS (as the test command runs it) also the tests' own sources (tests/,
# testing/, fuzz/, bench/ folders), which take half the pass's time.
#
# Run: cmake -DBUILD_DIR=<a unity tree, built> [-DJOBS=n] [-DWITH_TESTS=ON] -P sources_alone.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT BUILD_DIR)
  message(FATAL_ERROR "BUILD_DIR is not set")
endif()
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
set(commands_file "${BUILD_DIR}/compile_commands.json")
if(NOT EXISTS "${commands_file}")
  message(FATAL_ERROR "${commands_file} is missing: configure and build the tree first")
endif()
set(work "${BUILD_DIR}/sources-alone")
file(MAKE_DIRECTORY "${work}/pch")

# A group shares one precompiled header: only a group this large pays for making it.
set(smallest_group_with_header 6)
# The standard headers the sources include most (not <chrono>: a literal of its own has no
# Shift-JIS form, and the narrow strings here are Shift-JIS).
set(standard_headers
    algorithm array atomic cctype cerrno climits cmath cstddef cstdint cstdio cstdlib cstring deque
    filesystem fstream functional iterator map memory mutex optional random set sstream string
    string_view thread unordered_map utility vector)

# Ninja wants "$", ":" and blanks of paths escaped; a command keeps its shell quoting.
function(ninja_path out path)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE ":" "$:" path "${path}")
  string(REPLACE " " "$ " path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A file rewritten only when its text changes keeps what ninja built from it.
function(write_if_changed path text)
  file(WRITE "${path}.new" "${text}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

file(READ "${commands_file}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")

# The first source of a batch is compiled with nothing before it: the build checked it already.
set(sources_seen)
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "/Unity/unity_[0-9]+_[a-z]+\\.[a-z]+$")
    file(STRINGS "${file}" lines REGEX "^#include \"")
    list(GET lines 0 line)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" source "${line}")
    list(APPEND sources_seen "${source}")
  endif()
endforeach()

set(keys)
foreach(i RANGE ${last})
  string(JSON command GET "${json}" ${i} command)
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "^/usr/")
    continue() # GoogleTest built from its sources
  endif()
  # The command without its object and source: "<compiler> <flags> -o <object> -c <source>".
  string(REGEX REPLACE " -o [^ ]+ -c [^ ]+$" "" flags "${command}")
  if(flags STREQUAL command)
    message(FATAL_ERROR "unexpected compile command form: ${command}")
  endif()
  if(file MATCHES "/Unity/unity_[0-9]+_[a-z]+\\.[a-z]+$")
    file(STRINGS "${file}" lines REGEX "^#include \"")
    set(sources)
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" source "${line}")
      list(APPEND sources "${source}")
    endforeach()
  else()
    set(sources "${file}")
  endif()

  # Sources compiled with the same flags, apart from where headers are looked for, share a
  # precompiled header (GCC takes it whatever the search paths, as long as the flags agree).
  string(REGEX REPLACE " -(I|isystem )[^ ]+" "" key "${flags}")
  string(MD5 key_hash "${key}")
  string(SUBSTRING "${key_hash}" 0 12 key_hash)
  if(NOT key_hash IN_LIST keys)
    list(APPEND keys ${key_hash})
    set(group_${key_hash}_flags "${flags}")
    set(group_${key_hash}_count 0)
    set(group_${key_hash}_edges "")
  endif()
  foreach(source ${sources})
    if(source IN_LIST sources_seen)
      continue() # first in a batch, or a source of two targets already checked
    endif()
    if(NOT WITH_TESTS AND source MATCHES "/(tests|testing|fuzz|bench)/")
      continue()
    endif()
    list(APPEND sources_seen "${source}")
    math(EXPR group_${key_hash}_count "${group_${key_hash}_count} + 1")
    string(MD5 source_hash "${source}")
    ninja_path(source_path "${source}")
    string(REPLACE "$" "$$" source_flags "${flags}")
    string(APPEND group_${key_hash}_edges
           "build stamps/${source_hash}.ok: alone ${source_path} || pch_${key_hash}\n"
           "  flags = ${source_flags}\n")
  endforeach()
endforeach()

string(CONCAT rules "# Generated by cmake/sources_alone.cmake: every source of the tree compiled alone.\n"
          "rule alone\n"
          "  command = $flags $prelude -fsyntax-only -MD -MF $out.d -MT $out $in && touch $out\n"
          "  depfile = $out.d\n  deps = gcc\n  description = alone $in\n"
          "rule prelude\n"
          "  command = $flags -x c++-header $in -o $out -MD -MF $out.d -MT $out\n"
          "  depfile = $out.d\n  deps = gcc\n  description = precompiled header $out\n")
foreach(key ${keys})
  set(group_flags "${group_${key}_flags}")
  string(REGEX MATCH "^[^ ]+" compiler "${group_flags}")
  if(group_${key}_count LESS smallest_group_with_header OR NOT compiler MATCHES "\\+\\+$")
    string(APPEND rules "build pch_${key}: phony\n${group_${key}_edges}")
    continue()
  endif()
  set(header "${work}/pch/${key}/prelude.h")
  set(text "// The standard library and GoogleTest, precompiled for the syntax-only pass.\n")
  foreach(name ${standard_headers})
    string(APPEND text "#include <${name}>\n")
  endforeach()
  if(group_flags MATCHES "-DGTEST_HAS_PTHREAD")
    string(APPEND text "#include <gtest/gtest.h>\n")
  endif()
  file(MAKE_DIRECTORY "${work}/pch/${key}")
  write_if_changed("${header}" "${text}")
  string(REPLACE "$" "$$" escaped_flags "${group_flags}")
  ninja_path(header_path "${header}")
  string(APPEND rules "build pch/${key}/prelude.h.gch: prelude ${header_path}\n"
                      "  flags = ${escaped_flags}\n"
                      "build pch_${key}: phony pch/${key}/prelude.h.gch\n")
  # Every source of the group starts with the precompiled header.
  string(REPLACE "  flags = " "  prelude = -include ${work}/pch/${key}/prelude.h -Winvalid-pch\n  flags = "
                 edges "${group_${key}_edges}")
  string(APPEND rules "${edges}")
endforeach()
write_if_changed("${work}/build.ninja" "${rules}")

set(checked 0)
foreach(key ${keys})
  math(EXPR checked "${checked} + ${group_${key}_count}")
endforeach()
set(scope "the programs' and libraries' sources")
if(WITH_TESTS)
  set(scope "all sources")
endif()
message(STATUS "sources alone: ${checked} of ${scope} in ${BUILD_DIR} (the first of each batch is built alone already)")
set(jobs_args)
if(JOBS)
  set(jobs_args -j ${JOBS})
endif()
execute_process(COMMAND ninja -C "${work}" -k 0 ${jobs_args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a source does not compile on its own (see above): include what it uses")
endif()
