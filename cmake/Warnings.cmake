# Warnings for our own targets: call brevalt_warnings(target).
function(brevalt_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(shadow -Wshadow=local)
  else()
    set(shadow -Wshadow-uncaptured-local)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${shadow}
    -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
