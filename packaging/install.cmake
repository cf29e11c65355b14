# What `make install` and the Debian package put in place: both programs, their man pages, and
# under share/doc/ridizudi the README, the licence (as "copyright", Debian's name for it) and the
# sample data file.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ridizudi)

install(TARGETS ridizudi ridizudi-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian strips a program as dh_strip does: all its symbols, and the compiler's .comment and the
# .note section, which lintian counts as unneeded.
if(RIDIZUDI_DEBIAN)
  if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "RIDIZUDI_DEBIAN strips the programs: no strip found")
  endif()
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  foreach(program ridizudi ridizudi-check)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      --remove-section=.note \"${installed}/$<TARGET_FILE_NAME:${program}>\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()
install(FILES ${RIDIZUDI_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md examples/RIDIZUDI.TXT DESTINATION ${doc_dir})
install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright)

# The changelog's newest entry is the version being built, so the package never names another.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^ridizudi \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION}")
endif()

if(RIDIZUDI_DEBIAN)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${doc_dir})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ridizudi)
endif()

# `make package`: a Debian package of the same files, its dependencies found from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ridizudi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The ridizudi authors <ridizudi@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show the next muse of your own file, one a day")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Each time it runs, ridizudi shows the next entry of a plain text file that\n"
  "you keep, RIDIZUDI.TXT, on a screen of 80 by 25, and remembers in\n"
  "RIDIZUDI.LOC where it stopped, so that daily runs walk through the file.\n"
  "ridizudi-check tells what the program will make of such a file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
