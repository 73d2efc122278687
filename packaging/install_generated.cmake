# Run by cmake --install (and by cpack): writes the files that name the
# program folder by its full path. QUON_PACKAGING_SOURCE and QUON_PROGRAM_DIR
# are set by the install code before this script.
string(REGEX REPLACE "/+" "/" QUON_PROGRAM_FOLDER "${CMAKE_INSTALL_PREFIX}/${QUON_PROGRAM_DIR}")
set(QUON_LAUNCHER "${CMAKE_INSTALL_PREFIX}/usr/bin/QuonDriver")
string(REGEX REPLACE "/+" "/" QUON_LAUNCHER "${QUON_LAUNCHER}")
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

function(quon_install_generated template destination mode)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  set(target "${root}/${destination}/${name}")
  message(STATUS "Installing: ${target}")
  configure_file("${QUON_PACKAGING_SOURCE}/${template}" "${target}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${mode})
endfunction()

quon_install_generated(systemd/quon-driver.service.in usr/lib/systemd/user "")
quon_install_generated(systemd/quon-driver-kiosk.service.in lib/systemd/system "")
quon_install_generated(desktop/quon-driver.desktop.in usr/share/applications "")
quon_install_generated(desktop/quon-otherquon.desktop.in usr/share/applications "")
quon_install_generated(launcher.in usr/bin "OWNER_EXECUTE;GROUP_EXECUTE;WORLD_EXECUTE")
file(RENAME "${root}/usr/bin/launcher" "${root}/usr/bin/QuonDriver")
