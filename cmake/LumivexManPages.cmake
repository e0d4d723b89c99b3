# Manual pages of the host programs, made by help2man from the same text that
# each program's --help and --version print, and installed in section 1.
find_program(HELP2MAN help2man REQUIRED)

set(lumivex_man_lexlist "write the lexeme listing of a source file of the teaching language")
set(lumivex_man_lumivex-highlight "show a source file of the teaching language in the highlighting control's colours")
set(lumivex_man_lumivex-spans "print the line scanner's spans of each line of a source file")
set(lumivex_man_lumivex-editor "edit a source file of the teaching language in the highlighting control")
set(lumivex_man_lumivex-lsp "the language server of the teaching language, over standard input and output")

set(lumivex_man_pages)
foreach(tool lexlist lumivex-highlight lumivex-spans lumivex-editor lumivex-lsp)
  if(TARGET ${tool})
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${tool}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --section=1 --name=${lumivex_man_${tool}} --output=${page} $<TARGET_FILE:${tool}>
      DEPENDS ${tool}
      COMMENT "Manual page of ${tool}"
      VERBATIM)
    list(APPEND lumivex_man_pages ${page})
  endif()
endforeach()
add_custom_target(lumivex_manpages ALL DEPENDS ${lumivex_man_pages})
install(FILES ${lumivex_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
