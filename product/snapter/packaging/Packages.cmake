# Snapter's Linux packages, made by CPack from the install rules: in the build folder,
# `cpack -G DEB` gives quorvik-snapter_VERSION_amd64.deb (the files below /usr, its dependencies
# read from the libraries by dpkg-shlibdeps) and `cpack -G TGZ` a tarball of the same files with
# an INSTALL text for installing into the home folder.
set(snapter_packaging "${CMAKE_CURRENT_LIST_DIR}")

# The documentation beside the files: the README, the copyright of the parts and the changelog
# that Debian wants of every package, its entry written for this version (the date honours
# SOURCE_DATE_EPOCH) and compressed as Debian's tools do.
string(TIMESTAMP snapter_release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(snapter_changelog "${CMAKE_BINARY_DIR}/packaging/changelog")
file(CONFIGURE OUTPUT "${snapter_changelog}" CONTENT [[
quorvik-snapter (@CMAKE_PROJECT_VERSION@) stable; urgency=medium

  * Snapter @CMAKE_PROJECT_VERSION@.

 -- Quorvik <snapter@quorvik.com>  @snapter_release_date@
]] @ONLY)
execute_process(COMMAND gzip -9 -n -c "${snapter_changelog}" OUTPUT_FILE "${snapter_changelog}.gz"
  RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${snapter_changelog}")
endif()
# Packages only: `cmake --install` into a home folder would otherwise make ~/share/doc.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${snapter_packaging}/copyright" "${snapter_changelog}.gz"
  DESTINATION share/doc/quorvik-snapter PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  COMPONENT package-docs EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME "quorvik-snapter")
set(CPACK_PACKAGE_VENDOR "Quorvik")
set(CPACK_PACKAGE_VERSION "${CMAKE_PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transient shaper plug-in (CLAP and VST3)")
set(CPACK_PACKAGE_DESCRIPTION "Snapter makes the start of each hit louder or softer (Attack)
and its tail longer or shorter (Sustain), for loud hits and quiet ones
alike. It is a CLAP and VST3 plug-in for digital audio workstations,
with snapter-render, a command-line renderer that runs it on audio
files without a host.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvik.com/plugins/snapter")
set(CPACK_PACKAGE_CONTACT "Quorvik <snapter@quorvik.com>")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_FILE_NAME "quorvik-snapter-${CMAKE_PROJECT_VERSION}-linux-x86_64")
# This project's install rules and the documentation, which a plain install leaves out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};package-docs;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Per generator (CPack reads this file for each): the tarball gets the INSTALL text at its top.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/snapter-cpack-options.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" CONTENT [[
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALLED_DIRECTORIES "@snapter_packaging@/tarball;.")
endif()
]] @ONLY)

include(CPack)
