# The folders under src/ are layers. Each is one static library that sees the
# headers of its own folder and of the layers it is declared to build on,
# and no others: its include path is a folder of links to exactly those
# folders, so an include of a layer above it does not compile.
#
#   lumo_layer(NAME SOURCES file... [USES layer...])
#     USES lists every layer the library builds on, the layers those build on
#     included, lowest first.
#   lumo_scope(TARGET layer...)
#     Gives any other target (a test binary, a tool) the headers of the layers.

function(lumo_scope target)
  set(scope ${CMAKE_BINARY_DIR}/layer-scopes/${target})
  file(MAKE_DIRECTORY ${scope})
  foreach(layer ${ARGN})
    if(NOT EXISTS ${scope}/${layer})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${scope}/${layer} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${scope})
endfunction()

function(lumo_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;USES" ${ARGN})
  add_library(lumo_${name} STATIC ${LAYER_SOURCES})
  lumo_scope(lumo_${name} ${LAYER_USES} ${name})
  set_property(GLOBAL PROPERTY LUMO_USES_${name} ${LAYER_USES} ${name})
  foreach(layer ${LAYER_USES})
    target_link_libraries(lumo_${name} PUBLIC lumo_${layer})
  endforeach()
endfunction()
