# Warnings for our own targets: call brevalt_warnings(target).
function(brevalt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
