# Manual pages of the host programs, written by hand in docs/man/ (with the
# version filled in) and installed in section 1.
set(lumivex_man_pages)
foreach(tool lexlist lumivex-highlight lumivex-spans lumivex-editor lumivex-lsp)
  if(TARGET ${tool})
    set(page ${PROJECT_BINARY_DIR}/man/${tool}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${tool}.1.in ${page} @ONLY)
    list(APPEND lumivex_man_pages ${page})
  endif()
endforeach()
install(FILES ${lumivex_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
