# wv_windows_dll(<target> <WINDOWS FILE NAME>)
# Gives a shared-library target the file name of the Windows module it stands for (for example
# "KVSA.DLL"), so LoadLibrary finds it by that name (see platform/base/modules.h), and puts it
# in <build>/dll, which LoadLibrary searches in the build tree.
set(WV_DLL_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dll CACHE INTERNAL "Folder of the Windows-named shared libraries")

function(wv_windows_dll target file_name)
  string(REGEX MATCH "^(.*)(\\.[^.]*)$" _ "${file_name}")
  if(CMAKE_MATCH_1)
    set(stem "${CMAKE_MATCH_1}")
    set(suffix "${CMAKE_MATCH_2}")
  else()
    set(stem "${file_name}")
    set(suffix ".DLL")
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${stem}"
    SUFFIX "${suffix}"
    LIBRARY_OUTPUT_DIRECTORY "${WV_DLL_OUTPUT_DIR}")
endfunction()
