# lumivex_warnings(<target>): the project's warning set, applied privately so that
# nothing leaks into the exported targets or into a parent project.
function(lumivex_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(LUMIVEX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
option(LUMIVEX_WERROR "Treat warnings as errors" OFF)
