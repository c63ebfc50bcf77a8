# What `cmake --install` puts under the prefix: the three programs in bin/
# and a manual page for each in share/man/man1/. The viewer is installed
# only when it was built (it needs libpng).
include(GNUInstallDirs)

set(lumo_programs lumo lumo-mapbuild)
if(TARGET lumo-view)
  list(APPEND lumo_programs lumo-view)
endif()

foreach(program ${lumo_programs})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The programs alone, without the tests and benchmarks: what `make demo` runs
# and `make install` installs.
add_custom_target(lumo-programs DEPENDS ${lumo_programs})
