# Where `cmake --install` puts things (GNUInstallDirs: bin/, share/...), and
# the names the desktop and the package know the program by.
include(GNUInstallDirs)

# The AppStream id, also the name of the desktop entry.
set(TERRABRICK_APP_ID "io.github.terrabrick.terrabrick" CACHE STRING
    "Reverse-DNS id of the desktop application")
set(TERRABRICK_MAINTAINER "terrabrick developers <terrabrick@example.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")

find_program(TERRABRICK_GZIP gzip REQUIRED)

# Installs SOURCE compressed as SOURCE's name plus .gz into DESTINATION: the
# manual pages and the changelog, as man and Debian expect them (gzip -9n:
# no name or time stamp, so the same input gives the same bytes).
function(terrabrick_install_gzipped source destination)
  get_filename_component(name "${source}" NAME)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/gz/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
    COMMAND ${TERRABRICK_GZIP} -9nf "${copy}"
    DEPENDS "${source}" VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${copy}.gz")
  install(FILES "${copy}.gz" DESTINATION "${destination}")
endfunction()
