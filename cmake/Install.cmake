# What `make install` puts on a Linux desktop, and the Debian package built from it
# (`make package`): the program and the command tool, the menu entry, the icons in the
# hicolor theme and the AppStream metadata, all under the application id app.velmora.pos.
include(GNUInstallDirs)

set(velmora_app_id app.velmora.pos)
if(TARGET velmora-pos)
  install(TARGETS velmora-pos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET pos-invoke)
  install(TARGETS pos-invoke RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/app/linux/${velmora_app_id}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/app/linux/${velmora_app_id}.metainfo.xml
  ${CMAKE_BINARY_DIR}/linux/${velmora_app_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/linux/${velmora_app_id}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(icon "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png" "512x512:app-icon.png")
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES ${PROJECT_SOURCE_DIR}/app/icons/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${velmora_app_id}.png)
endforeach()

# The Debian package: its library dependencies read off the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-pos)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Punto de venta para tiendas")
set(CPACK_PACKAGE_FILE_NAME velmora-pos_${PROJECT_VERSION}_amd64)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora <soporte@velmora.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's engine runs helper programs that no library link names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libwebkitgtk-6.0-4")
include(CPack)
