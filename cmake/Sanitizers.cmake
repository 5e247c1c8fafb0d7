# AddressSanitizer + UndefinedBehaviorSanitizer for every target when BREVALT_SANITIZE is on.
if(BREVALT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# Everything built for the fuzzers carries their coverage instrumentation and the sanitizers.
if(BREVALT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
