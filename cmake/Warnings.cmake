# Warnings for our own targets: call brevalt_warnings(target).
function(brevalt_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # -Wrestrict: g++ 12 reports impossible overlaps inside std::string's operator+ at -O2
    # (a known false positive of that release), which would bury real warnings.
    set(shadow -Wshadow=local -Wno-restrict)
  else()
    set(shadow -Wshadow-uncaptured-local)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${shadow}
    -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
