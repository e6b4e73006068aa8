# The install tree and the Debian package.
#
#   bin/vortelan, bin/vortelan-cli, bin/vortelan-cli-draw (what vortelan-cli hands drawing to)
#   share/vortelan/                      tables, default configuration, samples, help
#   share/applications/                  desktop entry
#   share/mime/packages/                 file types (.pzn, .clip, .vtpipe)
#   share/icons/hicolor/scalable/{apps,mimetypes}/
#   share/metainfo/                      AppStream description
#
# The folders are fixed rather than taken from GNUInstallDirs: the programs find their data as
# ../share/vortelan from their own folder (src/app/data_location.h), so the two must agree.

set(VORTELAN_APP_ID org.vortelan.Vortelan)
# Date of the release named by the project version, for the AppStream release entry.
set(VORTELAN_RELEASE_DATE 2026-12-12)

install(TARGETS vortelan-cli RUNTIME DESTINATION bin)
if(VORTELAN_BUILD_UI)
  install(TARGETS vortelan vortelan-cli-draw RUNTIME DESTINATION bin)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/vortelan)

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${pkg}/${VORTELAN_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${pkg}/${VORTELAN_APP_ID}.mime.xml DESTINATION share/mime/packages RENAME ${VORTELAN_APP_ID}.xml)
install(FILES ${pkg}/icons/${VORTELAN_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${pkg}/icons/application-x-vortelan-project.svg ${pkg}/icons/application-x-vortelan-clipboard.svg
              ${pkg}/icons/application-x-vortelan-pipe-schedule.svg
        DESTINATION share/icons/hicolor/scalable/mimetypes)
configure_file(${pkg}/${VORTELAN_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${VORTELAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VORTELAN_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# cpack -G DEB (from the build folder). Library dependencies come from dpkg-shlibdeps; the
# desktop, MIME and icon caches are refreshed by the triggers of their own Debian packages.
set(CPACK_PACKAGE_NAME vortelan)
set(CPACK_PACKAGE_VENDOR "KLD")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steady-state hydraulic design of liquid piping systems")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop program and command-line tool for pump and piping engineers: draw a main line and\n"
    "branches of supplies, pipes, fittings, valves, pumps and gauges, and solve flows, hydraulic\n"
    "grades, pressures and NPSH; reports, pump plots and control valves included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VORTELAN team <vortelan@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The xcb platform plugin ships in libqt6gui6; these make the first start look right.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
