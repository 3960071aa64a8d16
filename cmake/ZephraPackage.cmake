# `make package`: the Debian package of the whole product, built by CPack's DEB generator from
# the install rules (data/install.cmake) under /usr, plus what only the package carries:
#   /usr/bin/BrimbleZephra, /usr/bin/zephra   links to the programs in /usr/lib/brimble-zephra
#   /usr/share/metainfo/...metainfo.xml       the AppStream description of the editor
#   maintainer scripts (tools/package)        `zephra register --system` after installing,
#                                             `zephra unregister --system` before removing
# The library dependencies come from dpkg-shlibdeps. The desktop's MIME, application and icon
# databases are brought up to date by dpkg's triggers, not by the scripts.

set(ZEPHRA_PACKAGE_MAINTAINER "Brimble Zephra maintainers <brimble-zephra@localhost>" CACHE STRING
    "Maintainer field of the Debian package")

# Package-only files: a component of their own, left out of `make install`, which makes its own
# launchers under the prefix it is given.
set(ZEPHRA_PACKAGE_COMPONENT package)
install(CODE [[
  set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${bin}")
  foreach(program BrimbleZephra zephra)
    file(CREATE_LINK "../lib/brimble-zephra/${program}" "${bin}/${program}" SYMBOLIC)
    message(STATUS "Installing: ${bin}/${program}")
  endforeach()
]] COMPONENT ${ZEPHRA_PACKAGE_COMPONENT} EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/brimble-zephra.metainfo.xml
        RENAME com.tandrel.BrimbleZephra.metainfo.xml
        DESTINATION share/metainfo COMPONENT ${ZEPHRA_PACKAGE_COMPONENT} EXCLUDE_FROM_ALL)

# The maintainer scripts, with the system registry's folder filled in.
set(zephra_package_scripts)
foreach(script postinst prerm postrm)
  configure_file(${CMAKE_SOURCE_DIR}/tools/package/${script}.in
                 ${CMAKE_BINARY_DIR}/package/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  list(APPEND zephra_package_scripts ${CMAKE_BINARY_DIR}/package/${script})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimble-zephra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tandrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of pop-up navigation menus for web pages")
set(CPACK_PACKAGE_DESCRIPTION
    "Brimble Zephra designs pop-up navigation menus for web pages: a tree of menus and items\n"
    "with labels, links, colours, fonts, images and sounds, written as an HTML block that puts\n"
    "the menu on a page, with its support files and the script that runs it in browsers.\n"
    "The package holds the editor BrimbleZephra, the menu component (registered for every\n"
    "user), its templates and help pages, and the command-line tool zephra.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules see the real prefix (the desktop entry names /usr/bin), under DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified ${ZEPHRA_PACKAGE_COMPONENT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEPHRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${zephra_package_scripts})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
