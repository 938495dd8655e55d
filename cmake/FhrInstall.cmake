# Installation: the program directory keeps the programs, the plugins and
# their companion files together (lib/fhr), as the programs look for them
# beside themselves; bin/ holds links to the two programs. An installed
# program (under /usr or /opt) keeps its data in the user's XDG data folder,
# so nothing here is ever written at run time.
include(GNUInstallDirs)

set(FHR_INSTALL_PROGRAM_DIR lib/fhr)

install(TARGETS fhr-cli hidtag32 eraser
  RUNTIME DESTINATION ${FHR_INSTALL_PROGRAM_DIR}
  LIBRARY DESTINATION ${FHR_INSTALL_PROGRAM_DIR}
  NAMELINK_SKIP)
if(TARGET fhr)
  install(TARGETS fhr RUNTIME DESTINATION ${FHR_INSTALL_PROGRAM_DIR})
endif()
# Read by the first run of the desktop program, from the program directory.
install(FILES ${PROJECT_SOURCE_DIR}/data/fhr.defs.txt DESTINATION ${FHR_INSTALL_PROGRAM_DIR})

# Relative links, so a DESTDIR tree or a moved prefix stays whole.
foreach(program fhr fhr-cli)
  if(TARGET ${program})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(CREATE_LINK \"../${FHR_INSTALL_PROGRAM_DIR}/${program}\"
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)
      message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
  endif()
endforeach()

# The desktop's place in the menus, its icon and its software-centre entry.
set(FHR_APP_ID org.fernhill.fhr)
if(TARGET fhr)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${FHR_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${FHR_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${FHR_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${size}/${FHR_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/fhr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The help pages beside the program, where its help window looks for them.
  install(FILES ${FHR_HELP_PAGES} DESTINATION ${FHR_INSTALL_PROGRAM_DIR}/help)
endif()

install(FILES ${FHR_MAN_DIR}/fhr-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/fhr-cli.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fhr-cli)
