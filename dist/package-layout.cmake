# Read by cpack for each package it makes; the install rules read the variable
# (Debian puts games in /usr/games).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{EMBERDISH_PACKAGE} deb)
endif()
