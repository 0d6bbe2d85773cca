# Unity builds (-DCMAKE_UNITY_BUILD=ON, as CI builds) compile a target's sources a batch at a time.
# The targets below repeat a name in the anonymous namespaces of two of their sources, which one
# batch cannot hold: they are compiled a source at a time.
set(WV_UNITY_SEPARATE)
foreach(target ${WV_UNITY_SEPARATE})
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
endforeach()
