# lumivex_warnings(<target>): the project's warning set, applied privately so that
# nothing leaks into the exported targets or into a parent project.
function(lumivex_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # g++ 12 at -O3 reports a -Wrestrict overlap inside libstdc++'s own
    # std::string concatenation ("text" + std::string) that cannot happen; the
    # warning is wrong there and nowhere useful in our code, so it is off for g++ 12.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(LUMIVEX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
option(LUMIVEX_WERROR "Treat warnings as errors" OFF)
