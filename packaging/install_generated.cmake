# Run by cmake --install (and by cpack): writes the files that name the
# program folder by its full path, a machine's data-folder file and the
# compressed changelog; OtherQuon's menu entry starts it in the data folder,
# where it keeps Header.Box. QUON_PACKAGING_SOURCE, QUON_PROGRAM_DIR and
# QUON_DOC_DIR are set by the install code before this script.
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

# The Debian changelog, compressed as Debian wants it: gzip -9n (no name or
# time in the header, so the same changelog gives the same bytes).
set(quon_changelog "${root}/${QUON_DOC_DIR}/changelog.gz")
message(STATUS "Installing: ${quon_changelog}")
file(MAKE_DIRECTORY "${root}/${QUON_DOC_DIR}")
execute_process(COMMAND gzip -9n -c "${QUON_PACKAGING_SOURCE}/debian/changelog"
                OUTPUT_FILE "${quon_changelog}" RESULT_VARIABLE quon_gzip)
if(NOT quon_gzip EQUAL 0)
  message(FATAL_ERROR "gzip -9n debian/changelog failed: ${quon_gzip}")
endif()
file(CHMOD "${quon_changelog}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
