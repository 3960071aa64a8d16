# What `make install` puts under the prefix (cmake --install BUILD --prefix PREFIX):
#   lib/brimble-zephra/   the editor, zephra, the component and the platform library, side by
#                         side (they find each other through $ORIGIN), with the templates, the
#                         sample page, the menu runtime and the help pages beside the component
#   share/applications/brimble-zephra.desktop, share/icons/hicolor/scalable/apps/
#   brimble-zephra.svg, share/mime/packages/brimble-zephra.xml (.wgt files open in the editor)
# The launchers in bin/, the component's registration and the desktop databases are the work of
# tools/install/setup.sh, which the Makefile runs afterwards.
set(ZEPHRA_INSTALL_DIR lib/brimble-zephra)

install(TARGETS BrimbleZephra zephra RUNTIME DESTINATION ${ZEPHRA_INSTALL_DIR})
install(TARGETS PlaquetZephra LIBRARY DESTINATION ${ZEPHRA_INSTALL_DIR})
install(TARGETS zephraplatform LIBRARY DESTINATION ${ZEPHRA_INSTALL_DIR})

foreach(file IN LISTS component_data)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${component_data_dir}/${file} DESTINATION ${ZEPHRA_INSTALL_DIR}/${folder})
endforeach()
# The menu script, and its minified form with the source map that leads back to it.
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/zephracore.js ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/zephracore.min.js
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/zephracore.min.js.map
        DESTINATION ${ZEPHRA_INSTALL_DIR})
install(FILES ${help_outputs} DESTINATION ${ZEPHRA_INSTALL_DIR}/help)

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/brimble-zephra.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/brimble-zephra.xml
        DESTINATION share/mime/packages)
# The desktop entry names the launcher by its full path under the prefix chosen at install time.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(DEFINED ENV{DESTDIR})
    set(root \"\$ENV{DESTDIR}\")
  endif()
  file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/desktop/brimble-zephra.desktop.in\" entry)
  string(REPLACE \"@BINDIR@\" \"\${prefix}/bin\" entry \"\${entry}\")
  file(WRITE \"\${root}\${prefix}/share/applications/brimble-zephra.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${root}\${prefix}/share/applications/brimble-zephra.desktop\")
  # Listed in install_manifest.txt like every other file, so uninstall removes it.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES
       \"\${root}\${prefix}/share/applications/brimble-zephra.desktop\")
")
