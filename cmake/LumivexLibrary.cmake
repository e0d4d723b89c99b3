# lumivex_library(<name> SOURCES ... HEADERS ... [LINK ...]): a library of the
# project, headers included from the repository root ("scanner/lex.h"), exported
# as Lumivex::<name> and reachable under that name inside the build as well.
function(lumivex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;LINK" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  add_library(Lumivex::${name} ALIAS ${name})
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARG_HEADERS})
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
  lumivex_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY LUMIVEX_EXPORTED_TARGETS ${name})
endfunction()
