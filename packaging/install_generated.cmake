# Run by cmake --install (and by cpack): writes the files that name the
# program folder by its full path, a machine's data-folder file, and the
# compressed changelog and manual page; OtherQuon's menu entry starts it in
# the data folder, where it keeps Header.Box. QUON_PACKAGING_SOURCE,
# QUON_PROGRAM_DIR, QUON_DOC_DIR and QUON_MAN_DIR are set by the install code
# before this script.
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

# A machine's layout (the prefix "/", as the Debian package has it) keeps
# its settings and fiscal data in /var/lib/quon, named by the data-folder
# file beside the programs; a portable copy (any other prefix) keeps them
# beside the programs and gets no such file (one written there by hand stays).
string(REGEX REPLACE "/+$" "" quon_prefix "${CMAKE_INSTALL_PREFIX}")
set(QUON_DATA_FOLDER "${QUON_PROGRAM_FOLDER}")
if(quon_prefix STREQUAL "")
  set(QUON_DATA_FOLDER "/var/lib/quon")
  quon_install_generated(data-folder "${QUON_PROGRAM_DIR}" "")
endif()

quon_install_generated(systemd/quon-driver.service.in usr/lib/systemd/user "")
quon_install_generated(systemd/quon-driver-kiosk.service.in lib/systemd/system "")
quon_install_generated(desktop/quon-driver.desktop.in usr/share/applications "")
quon_install_generated(desktop/quon-otherquon.desktop.in usr/share/applications "")
quon_install_generated(launcher.in usr/bin "OWNER_EXECUTE;GROUP_EXECUTE;WORLD_EXECUTE")
file(RENAME "${root}/usr/bin/launcher" "${root}/usr/bin/QuonDriver")

# The Debian changelog and the manual page, compressed as Debian wants them:
# gzip -9n (no name or time in the header, so the same text gives the same
# bytes).
function(quon_install_compressed source destination name)
  set(target "${root}/${destination}/${name}.gz")
  message(STATUS "Installing: ${target}")
  file(MAKE_DIRECTORY "${root}/${destination}")
  execute_process(COMMAND gzip -9n -c "${QUON_PACKAGING_SOURCE}/${source}"
                  OUTPUT_FILE "${target}" RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${source} failed: ${gzipped}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
quon_install_compressed(debian/changelog "${QUON_DOC_DIR}" changelog)
quon_install_compressed(man/QuonDriver.1 "${QUON_MAN_DIR}" QuonDriver.1)
