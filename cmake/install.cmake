# Installation: the program, its datafile, the launcher, the desktop entry, the icons, the
# metainfo and the manual page. `cmake --install build [--prefix P]` honours DESTDIR.
include(GNUInstallDirs)

set(GWK_APP_ID "org.grommelwick.grommelwick" CACHE STRING "AppStream id, also the desktop file's name")
set(GWK_HOMEPAGE "https://grommelwick.example.org/" CACHE STRING "homepage named in the metainfo")
set(GWK_SCREENSHOT_URL "https://grommelwick.example.org/screenshots/title.png" CACHE STRING
    "where software centres fetch the metainfo's screenshot (docs/screenshot.png published)")
set(GWK_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/grommelwick" CACHE STRING "the program, below the prefix")
set(GWK_DATA_DIR "${CMAKE_INSTALL_DATADIR}/grommelwick" CACHE STRING "gwk.dat, below the prefix")

# The icons: the player's first frame from the built datafile, in the hicolor theme's layout.
set(GWK_ICON_SIZES 16 32 48 64 128 256)
set(GWK_ICONS "")
foreach(size ${GWK_ICON_SIZES})
  list(APPEND GWK_ICONS ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/grommelwick.png)
endforeach()
add_custom_command(
  OUTPUT ${GWK_ICONS}
  COMMAND gwkicons ${CMAKE_BINARY_DIR}/gwk.dat ${CMAKE_BINARY_DIR}/icons
  DEPENDS gwkicons ${CMAKE_BINARY_DIR}/gwk.dat
  COMMENT "Drawing the icons from gwk.dat")
add_custom_target(icons ALL DEPENDS ${GWK_ICONS})
# after the datafile target, so the rule that makes gwk.dat never runs twice at once
add_dependencies(icons datafile)

install(TARGETS grommelwick RUNTIME DESTINATION ${GWK_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/gwk.dat DESTINATION ${GWK_DATA_DIR})
foreach(size ${GWK_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/grommelwick.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The launcher, the desktop entry, the metainfo and the manual page name installed paths, so
# they are filled in when installing: `cmake --install --prefix` may change the prefix then.
install(CODE "
  set(src \"${CMAKE_SOURCE_DIR}/data\")
  set(work \"${CMAKE_BINARY_DIR}/install-data\")
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(GWK_APP_ID \"${GWK_APP_ID}\")
  set(GWK_HOMEPAGE \"${GWK_HOMEPAGE}\")
  set(GWK_SCREENSHOT_URL \"${GWK_SCREENSHOT_URL}\")
  set(GWK_ABS_LAUNCHER \"\${prefix}/${CMAKE_INSTALL_BINDIR}/grommelwick\")
  set(GWK_ABS_PROGRAM \"\${prefix}/${GWK_PROGRAM_DIR}/grommelwick\")
  set(GWK_ABS_DATAFILE \"\${prefix}/${GWK_DATA_DIR}/gwk.dat\")
  file(RELATIVE_PATH GWK_REL_PROGRAM \"\${prefix}/${CMAKE_INSTALL_BINDIR}\" \"\${GWK_ABS_PROGRAM}\")
  file(RELATIVE_PATH GWK_REL_DATAFILE \"\${prefix}/${CMAKE_INSTALL_BINDIR}\" \"\${GWK_ABS_DATAFILE}\")
  configure_file(\"\${src}/grommelwick.in\" \"\${work}/grommelwick\" @ONLY)
  configure_file(\"\${src}/grommelwick.desktop.in\" \"\${work}/\${GWK_APP_ID}.desktop\" @ONLY)
  configure_file(\"\${src}/grommelwick.metainfo.xml.in\" \"\${work}/\${GWK_APP_ID}.metainfo.xml\" @ONLY)
  configure_file(\"\${src}/grommelwick.6\" \"\${work}/grommelwick.6\" @ONLY)
  set(dest \"\${prefix}\")  # file(INSTALL) adds DESTDIR itself
  file(INSTALL \"\${work}/grommelwick\" DESTINATION \"\${dest}/${CMAKE_INSTALL_BINDIR}\"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(INSTALL \"\${work}/\${GWK_APP_ID}.desktop\" DESTINATION \"\${dest}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(INSTALL \"\${work}/\${GWK_APP_ID}.metainfo.xml\" DESTINATION \"\${dest}/${CMAKE_INSTALL_DATADIR}/metainfo\")
  file(INSTALL \"\${work}/grommelwick.6\" DESTINATION \"\${dest}/${CMAKE_INSTALL_MANDIR}/man6\")
")

# The README's pictures: `cmake --build build --target screenshot` keeps a frame of a game at 2x
# as build/screenshot.png (docs/screenshot.png is that file, compressed; it is also the picture
# the metainfo's screenshot address must serve).
add_custom_target(screenshot
  COMMAND gwkshot ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/screenshot.png
  DEPENDS gwkshot datafile
  COMMENT "Keeping a frame of a game as screenshot.png")
