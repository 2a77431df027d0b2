# `cpack -G DEB` (or the `package` target) makes a Debian package of what
# `cmake --install` installs. dpkg-shlibdeps works out the
# dependencies from the libraries the programs load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME terrabrick)
set(CPACK_PACKAGE_VENDOR "the terrabrick developers")
set(CPACK_PACKAGE_CONTACT "${TERRABRICK_MAINTAINER}")
# Where the build was configured to install (a Debian package wants
# -DCMAKE_INSTALL_PREFIX=/usr, as scripts/package-check.sh gives it), so that
# the paths the programs name are the ones the package fills.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TERRABRICK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[fractal landscapes built from bricks
terrabrick grows a random fractal landscape from a seed, a smoothness and an
Addition switch (the same three always give the same landscape, bit for
bit), shows it as a grey top view and a coloured isometric view, and turns it
into a brick model.
.
It saves the model as an LGO file, as an LDraw model in real brick colours,
as a parts list for Rebrickable or BrickLink, as a build-ready model of larger
bricks and plates, or as building instructions in a PDF booklet.
.
The package holds the Qt window, terrabrick, and the command-line tool
terrabrick-cli for scripts.]])
include(CPack)
