# Installation under a prefix (/usr for the Debian package) and the package itself.
#
# The programs go to bin, the System folder to share/qorvex-editor (an installed editor finds it
# there; in a build tree it finds the one beside itself). Besides them: the desktop entry, the
# preset files' MIME type, AppStream metadata, the icon in the icon theme's sizes, a manual page
# for each program written from its own --help, and qx1ctl's bash completion. scripts/package
# builds the .deb with CPack.

include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_app ${PROJECT_SOURCE_DIR}/apps/qorvex-editor)
set(_pkg ${CMAKE_BINARY_DIR}/packaging)
set(QX_APPSTREAM_ID com.brenvik.QorvexEditor)
# The day of the release in the metadata and manual pages: SOURCE_DATE_EPOCH when set.
string(TIMESTAMP QX_RELEASE_DATE "%Y-%m-%d" UTC)

configure_file(${_app}/${QX_APPSTREAM_ID}.metainfo.xml ${_pkg}/${QX_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages from each program's --help.
set(_pages)
foreach(entry
    "qorvex-editor|$<TARGET_FILE:qorvex-editor>|the desktop editor for the Qorvex loudspeaker management processor|"
    "qx1ctl|$<TARGET_FILE:qx1ctl>|the Qorvex Editor's device and preset work from a terminal|--subcommands"
    "qx1-sim|$<TARGET_FILE:qx1-sim>|a simulated Qorvex unit on the device transport|")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 program)
  list(GET entry 2 summary)
  list(GET entry 3 flags)
  set(page ${_pkg}/man/${name}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg}/man
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/packaging/manpage.py
            --name ${name} --summary ${summary} --version ${PROJECT_VERSION} --date ${QX_RELEASE_DATE}
            --extra ${_app}/man/${name}.extra --out ${page} ${flags} ${program}
    DEPENDS ${name} ${PROJECT_SOURCE_DIR}/cmake/packaging/manpage.py ${_app}/man/${name}.extra
    COMMENT "Writing the manual page of ${name}"
    VERBATIM)
  list(APPEND _pages ${page})
endforeach()

# qx1ctl's bash completion: its commands and options from its help, the paths from its model.
set(_completion ${_pkg}/completion/qx1ctl)
add_custom_command(
  OUTPUT ${_completion}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg}/completion
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/packaging/completion.py
          $<TARGET_FILE:qx1ctl> $<TARGET_FILE:qx1ctl-paths> ${_completion}
  DEPENDS qx1ctl qx1ctl-paths ${PROJECT_SOURCE_DIR}/cmake/packaging/completion.py
  COMMENT "Writing qx1ctl's bash completion"
  VERBATIM)

# The icon at the icon theme's fixed sizes, drawn from the scalable one.
set(QX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(_icons)
foreach(size ${QX_ICON_SIZES})
  set(icon ${_pkg}/icons/${size}x${size}/qorvex-editor.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND skingen --icon ${_app}/qorvex-editor.svg ${size} ${icon}
    DEPENDS skingen ${_app}/qorvex-editor.svg
    COMMENT "Drawing the ${size} pixel icon"
    VERBATIM)
  list(APPEND _icons ${icon})
endforeach()

# The Debian changelog of this version (a package's documentation must carry one).
set(_changelog ${_pkg}/changelog.gz)
file(WRITE ${_pkg}/changelog.in
  "qorvex-editor (${PROJECT_VERSION}) stable; urgency=medium\n\n"
  "  * Qorvex Editor ${PROJECT_VERSION}.\n\n"
  " -- Brenvik <support@brenvik.com>  @QX_CHANGELOG_DATE@\n")
string(TIMESTAMP QX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${_pkg}/changelog.in ${_pkg}/changelog @ONLY)
add_custom_command(
  OUTPUT ${_changelog}
  COMMAND Python3::Interpreter -c
          "import gzip,sys; d=open(sys.argv[1],'rb').read(); f=open(sys.argv[2],'wb'); g=gzip.GzipFile(filename='',mode='wb',fileobj=f,compresslevel=9,mtime=0); g.write(d); g.close(); f.close()"
          ${_pkg}/changelog ${_changelog}
  DEPENDS ${_pkg}/changelog
  VERBATIM)

add_custom_target(qx_install_files ALL DEPENDS ${_pages} ${_completion} ${_icons} ${_changelog})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS qorvex-editor qx1ctl qx1-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QX_SYSTEM_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/qorvex-editor
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN "*.partial" EXCLUDE)
install(FILES ${_app}/qorvex-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_app}/qorvex-editor.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_pkg}/${QX_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_app}/qorvex-editor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${QX_ICON_SIZES})
  install(FILES ${_pkg}/icons/${size}x${size}/qorvex-editor.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${_app}/copyright ${_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qorvex-editor)

# ---- the Debian package (scripts/package) ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvex-editor)
set(CPACK_PACKAGE_VENDOR Brenvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brenvik <support@brenvik.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the Qorvex loudspeaker management processor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Qorvex Editor sets up the whole signal chain of the Qorvex, a loudspeaker
management processor with two inputs and six outputs: equalisers,
crossovers, delays, gains and limiters, sent to the unit as they change.
It shows the unit's meters and display live, moves presets between the
unit and preset files (.qx1), and updates the unit's firmware.
.
The package also holds qx1ctl, the same work from a terminal, and
qx1-sim, a simulated unit for trying the editor without one.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides what the programs link (found by dpkg-shlibdeps), the GUI library opens the X
# extensions' libraries at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxext6, libxrandr2, libxinerama1, libxcursor1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation2, libxss1")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
