# Installs the libraries and headers and exports them as the package Lumivex,
# so that another project can find_package(Lumivex) and link Lumivex::lex.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LUMIVEX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/lumivex)
set(LUMIVEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lumivex)

get_property(lumivex_targets GLOBAL PROPERTY LUMIVEX_EXPORTED_TARGETS)
install(TARGETS ${lumivex_targets}
        EXPORT LumivexTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        FILE_SET HEADERS DESTINATION ${LUMIVEX_INSTALL_INCLUDEDIR})
install(EXPORT LumivexTargets NAMESPACE Lumivex:: DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LumivexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfig.cmake
  INSTALL_DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LumivexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfigVersion.cmake
        DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})
