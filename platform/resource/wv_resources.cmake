# wv_add_resources(<target> <script.rc> [INCLUDE_DIRS <dir>...] [VERSION_ONLY])
#
# Compiles a resource script with wv_rc at build time and links the registration of its
# resources into <target>. The script's folder is searched for its #include files; the
# build reruns the compiler when the script, a header it includes or an image changes.
# For a static library the registration is linked into every program that uses it.
# VERSION_ONLY takes only the script's VERSIONINFO (the block GetFileVersionInfo reads from the
# module file), for modules that have no windows and must not link the resource tables.
# In a build whose programs run under an emulator (CMAKE_CROSSCOMPILING_EMULATOR) the
# compiler runs under it too.
include_guard(GLOBAL)

function(wv_add_resources target script)
  cmake_parse_arguments(R "VERSION_ONLY" "" "INCLUDE_DIRS" ${ARGN})
  get_filename_component(script_abs ${script} ABSOLUTE)
  get_filename_component(script_name ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wv_resources/${target}_${script_name}.cpp)
  set(dep ${out}.d)
  set(include_args)
  foreach(dir ${R_INCLUDE_DIRS})
    get_filename_component(dir_abs ${dir} ABSOLUTE)
    list(APPEND include_args -I ${dir_abs})
  endforeach()
  set(mode_args)
  if(R_VERSION_ONLY)
    set(mode_args --version-only)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/wv_resources
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:wv_rc> ${script_abs} ${out} ${include_args} ${mode_args}
            --depfile ${dep}
    DEPENDS wv_rc ${script_abs}
    DEPFILE ${dep}
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  if(R_VERSION_ONLY)
    target_sources(${target} PRIVATE ${out})
    return()
  endif()
  set(objects ${target}_${script_name}_resources)
  add_library(${objects} OBJECT ${out})
  target_link_libraries(${objects} PRIVATE wv_platform_resource)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    # Objects of a static library are left out unless referenced; link them directly.
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    add_dependencies(${target} ${objects})
  else()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endif()
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE wv_platform_resource)
  else()
    target_link_libraries(${target} PUBLIC wv_platform_resource)
  endif()
endfunction()
