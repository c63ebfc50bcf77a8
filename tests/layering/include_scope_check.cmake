# Fails when a source under one of ROOTS (folders parted by "|") includes a
# header by a path that climbs out of its folder with "../": a test that
# wants a helper of another tree takes it from tests/support, where every
# test binary's include path finds it, so no source steps over the walls
# that the layers' include scopes build.
#
#   cmake -DROOTS="dir|dir" [-DEXTENSIONS="h;cpp"] -P include_scope_check.cmake
if(NOT EXTENSIONS)
  set(EXTENSIONS h cpp c)
endif()
string(REPLACE "|" ";" roots "${ROOTS}")
set(found FALSE)
foreach(root IN LISTS roots)
  set(patterns "")
  foreach(extension IN LISTS EXTENSIONS)
    list(APPEND patterns "${root}/*.${extension}")
  endforeach()
  file(GLOB_RECURSE sources ${patterns})
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line IN LISTS lines)
      message("${source}: ${line}")
      set(found TRUE)
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes above climb out of their tree")
endif()
