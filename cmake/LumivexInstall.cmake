# Installs the libraries, headers, host programs and their manual pages, and
# exports the package Lumivex: find_package(Lumivex) gives Lumivex::lex,
# Lumivex::analysis, Lumivex::forms and Lumivex::ondrel; its component "qt"
# gives Lumivex::forms_qt.
# A pkg-config file lumivex.pc serves builds without CMake.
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

# The Qt view has an export set of its own, so that only a consumer that asks
# for the component needs Qt.
if(TARGET forms_qt)
  install(TARGETS forms_qt
          EXPORT LumivexQtTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          FILE_SET HEADERS DESTINATION ${LUMIVEX_INSTALL_INCLUDEDIR})
  install(EXPORT LumivexQtTargets NAMESPACE Lumivex:: DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})
endif()

# The host programs, each with its manual page (generated from its --help).
foreach(tool lexlist lumivex-highlight lumivex-spans lumivex-editor lumivex-lsp)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# Kate's syntax definition, where Kate looks for those of the system; its LSP
# client picks the server by this highlighting mode.
if(TARGET lumivex_kate_syntax)
  install(FILES ${LUMIVEX_KATE_SYNTAX} DESTINATION ${CMAKE_INSTALL_DATADIR}/org.kde.syntax-highlighting/syntax)
endif()
if(LUMIVEX_BUILD_MANPAGES)
  include(${CMAKE_CURRENT_LIST_DIR}/LumivexManPages.cmake)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LumivexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfig.cmake
  INSTALL_DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LumivexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/LumivexConfigVersion.cmake
        DESTINATION ${LUMIVEX_INSTALL_CMAKEDIR})

# The prefix is found from where the .pc file lies, so the file stays right
# wherever the tree is installed or packaged.
file(RELATIVE_PATH LUMIVEX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" LUMIVEX_PC_TO_PREFIX "${LUMIVEX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/lumivex.pc.in ${CMAKE_CURRENT_BINARY_DIR}/lumivex.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lumivex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
