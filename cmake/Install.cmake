# `cmake --install`: the deliverables, and what a host needs to build a container.
#
#   lib/brevalt/              Brevalt, its help file, the control (libtavrel.so), the two native
#                             libraries and tavrelreg, side by side as the build has them (the host
#                             finds the control beside itself, the control its native libraries)
#   bin/brevalt, bin/tavrelreg  links to the two programs
#   include/brevalt/          the control's public interface (control/ptavrel.h) and the host side
#                             of the component layer (platform/com/...)
#   lib/brevalt/host/         the component layer's archives a container links
#   lib/cmake/Brevalt/        the package: find_package(Brevalt) gives the target Brevalt::host
foreach(target brevalt tavrelreg tavrel plxrec vesklib plat_com plat_forms plat_services plat_sys)
  if(NOT TARGET ${target})
    message(STATUS "Install rules left out: ${target} is not built")
    return()
  endif()
endforeach()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BREVALT_RUNTIME_DIR ${CMAKE_INSTALL_LIBDIR}/brevalt)
set(BREVALT_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brevalt)

install(TARGETS brevalt tavrelreg RUNTIME DESTINATION ${BREVALT_RUNTIME_DIR})
install(TARGETS tavrel plxrec vesklib LIBRARY DESTINATION ${BREVALT_RUNTIME_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/host/brevalt.hlp DESTINATION ${BREVALT_RUNTIME_DIR})
foreach(program brevalt tavrelreg)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${BREVALT_RUNTIME_DIR}/${program}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endforeach()

# The host side of the component layer: creating a control, its site, sinks, property bags,
# variants and late-bound calls. The control's own parts are not installed.
foreach(header control/ptavrel.h platform/com/com.h platform/com/variant.h
               platform/com/dispatch.h platform/com/objects.h platform/com/host.h
               platform/services/font.h platform/sys/onexit.h)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brevalt/${folder})
endforeach()

set_target_properties(plat_com PROPERTIES EXPORT_NAME host)
install(TARGETS plat_com plat_forms plat_services plat_sys EXPORT BrevaltTargets
        ARCHIVE DESTINATION ${BREVALT_RUNTIME_DIR}/host)
install(EXPORT BrevaltTargets NAMESPACE Brevalt:: DESTINATION ${BREVALT_PACKAGE_DIR})
# The same name inside this tree, for the example container.
add_library(Brevalt::host ALIAS plat_com)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/BrevaltConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/BrevaltConfig.cmake
                              INSTALL_DESTINATION ${BREVALT_PACKAGE_DIR}
                              PATH_VARS BREVALT_RUNTIME_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/BrevaltConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/BrevaltConfig.cmake ${CMAKE_BINARY_DIR}/BrevaltConfigVersion.cmake
        DESTINATION ${BREVALT_PACKAGE_DIR})
