# brevalt_library(name SOURCES ... [LIBS ...]): a static, position-independent library of a source
# folder, with the project root as include root (headers are included as "board/cboard.h").
function(brevalt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:include/brevalt>)
  # The headers are C++20: whatever includes them, a container built against the installed
  # package too, compiles as C++20 at least.
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  brevalt_warnings(${name})
endfunction()
