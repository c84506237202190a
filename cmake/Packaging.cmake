# Install rules beyond the programs' own, and the Debian package.
#
# The desktop entry, icon, metainfo and the window's man page go with the window: without the
# orvane target (ORVANE_BUILD_UI=OFF) only orvane-cli and its man page are installed.

set(ORVANE_APP_ID io.github.orvane.Orvane)
set(_orvane_data ${PROJECT_SOURCE_DIR}/data)
set(_orvane_gen ${PROJECT_BINARY_DIR}/data)

# Man pages carry the version; Debian installs them compressed, and -n keeps the bytes
# reproducible (no name or time stamp in the gzip header).
find_program(ORVANE_GZIP gzip REQUIRED)
set(_orvane_man_pages orvane-cli)
if(TARGET orvane)
  list(APPEND _orvane_man_pages orvane)
endif()
set(_orvane_man_outputs)
foreach(page IN LISTS _orvane_man_pages)
  if(page STREQUAL "orvane-cli")
    # Its OPTIONS section is written from the CLI's option tables.
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${_orvane_gen}/man/${page}.1.tables
                   @ONLY)
    add_custom_command(
      OUTPUT ${_orvane_gen}/man/${page}.1
      COMMAND orvane-cli-gen man ${_orvane_gen}/man/${page}.1.tables ${_orvane_gen}/man/${page}.1
      DEPENDS orvane-cli-gen ${_orvane_gen}/man/${page}.1.tables
      COMMENT "Writing the OPTIONS of ${page}.1"
      VERBATIM)
  else()
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${_orvane_gen}/man/${page}.1 @ONLY)
  endif()
  add_custom_command(
    OUTPUT ${_orvane_gen}/man/${page}.1.gz
    COMMAND ${ORVANE_GZIP} -9nkf ${page}.1
    WORKING_DIRECTORY ${_orvane_gen}/man
    DEPENDS ${_orvane_gen}/man/${page}.1
    COMMENT "Compressing man page ${page}.1"
    VERBATIM)
  list(APPEND _orvane_man_outputs ${_orvane_gen}/man/${page}.1.gz)
endforeach()
add_custom_target(orvane_man ALL DEPENDS ${_orvane_man_outputs})
install(FILES ${_orvane_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET orvane)
  install(FILES ${_orvane_data}/${ORVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  configure_file(${_orvane_data}/${ORVANE_APP_ID}.metainfo.xml.in
                 ${_orvane_gen}/${ORVANE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${_orvane_gen}/${ORVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The SVG is the drawing; the PNG sizes are rendered from it for menus whose toolkit has no
  # SVG loader. At 16 px its lines would blur into one block, so that size has a drawing of its
  # own on the pixel grid.
  set(_orvane_svg ${_orvane_data}/icons/${ORVANE_APP_ID}.svg)
  set(_orvane_svg_16 ${_orvane_data}/icons/${ORVANE_APP_ID}-16.svg)
  install(FILES ${_orvane_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  find_program(ORVANE_RSVG_CONVERT rsvg-convert REQUIRED)
  set(_orvane_pngs)
  foreach(size IN ITEMS 16 24 32 48 64 128 256)
    set(_png ${_orvane_gen}/icons/${size}x${size}/${ORVANE_APP_ID}.png)
    set(_from ${_orvane_svg})
    if(size EQUAL 16)
      set(_from ${_orvane_svg_16})
    endif()
    add_custom_command(
      OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_orvane_gen}/icons/${size}x${size}
      COMMAND ${ORVANE_RSVG_CONVERT} --width=${size} --height=${size} --output=${_png}
              ${_from}
      DEPENDS ${_from}
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND _orvane_pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(orvane_icons ALL DEPENDS ${_orvane_pngs})
endif()

# The Debian packages: cpack -G DEB in a release build tree (scripts/check-package.sh).
#   orvane         the programs (component "program", every install rule without one)
#   orvane-dbgsym  their debug symbols, split from the binaries by CPack
#   orvane-dev     the core library, its headers, CMake package config and orvane.pc
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision of this packaging; the changelog's entries carry it too.
set(ORVANE_DEBIAN_REVISION 1)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANE_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_CONTACT "The Orvane developers <orvane@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
# CPack's own default, which it does not put before every package's description: each
# package's summary is the first line of its own description below.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program dev)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})

# Debian wants the long description within 80 columns.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME orvane)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "Liu Yao (六爻) divination chart caster
Orvane (六爻) casts Liu Yao charts in a desktop window. The six lines of a
hexagram are cast with simulated coins or chosen by hand; the chart shows the
pillars, voids, day markers, palace and hexagram names, 六神, 伏神, 六亲, 纳甲,
世应, the moving lines and the changed hexagram.

The package also holds orvane-cli, which casts the same charts from the
command line and prints pillars, lunar dates and solar terms.")
# dpkg-shlibdeps derives the libraries (libqt6widgets6, libqt6gui6, libqt6core6, libc6 ...) from
# the binaries. Qt loads its platform plugins, its translations (the window's standard menus)
# and the chart's font at run time, so those are named here: without the plugins the window
# cannot open, without the font the Chinese text falls back to boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-arphic-uming")
# The binaries are built with debug information; CPack moves it into orvane-dbgsym and strips
# the programs (so CPACK_STRIP_FILES stays off: it would strip first and leave nothing to move).
set(CPACK_DEBIAN_PROGRAM_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/RepairDbgsym.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PrepareStaging.cmake)
set(CPACK_ORVANE_STRIP ${CMAKE_STRIP})
set(CPACK_ORVANE_OBJCOPY ${CMAKE_OBJCOPY})

set(CPACK_DEBIAN_DEV_PACKAGE_NAME orvane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The static library leaves SQLite, cctz, geonames and OpenCC to the program that links it.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsqlite3-dev, libcctz-dev, libgeonames-dev, libopencc-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Liu Yao (六爻) chart and calendar core, static library and headers
The core of Orvane as a C++20 static library: one call turns six line states,
a moment and the asker's details into the whole text chart, and the Chinese
calendar of 1901-2048 gives pillars, lunar dates and solar terms by lookup.

find_package(Orvane) gives the CMake target Orvane::core; pkg-config knows it
as orvane. The headers under /usr/include/orvane describe their use.")

# Without dpkg-shlibdeps CPack only warns and writes a package that lacks the libraries.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} [[
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ORVANE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev, scripts/deps.sh test) is needed to "
                        "derive the package's Depends")
  endif()
endif()
]])
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/\\.cache/")
include(CPack)

# Every package's documentation: the copyright in Debian's machine-readable format and the
# changelog, written from the metainfo's releases and compressed without name or time stamp.
set(_orvane_changelog ${_orvane_gen}/changelog.Debian)
add_custom_command(
  OUTPUT ${_orvane_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DMETAINFO=${_orvane_data}/${ORVANE_APP_ID}.metainfo.xml.in
          -DSOURCE=orvane -DREVISION=${ORVANE_DEBIAN_REVISION} -DMAINTAINER=${CPACK_PACKAGE_CONTACT}
          -DVERSION=${PROJECT_VERSION} -DOUTPUT=${_orvane_changelog}
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${ORVANE_GZIP} -9nf ${_orvane_changelog}
  DEPENDS ${_orvane_data}/${ORVANE_APP_ID}.metainfo.xml.in ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog"
  VERBATIM)
add_custom_target(orvane_changelog ALL DEPENDS ${_orvane_changelog}.gz)
foreach(_pkg_component IN ITEMS program:orvane dev:orvane-dev)
  string(REPLACE ":" ";" _pkg_component ${_pkg_component})
  list(GET _pkg_component 0 _component)
  list(GET _pkg_component 1 _package)
  install(FILES ${_orvane_data}/debian/copyright ${_orvane_changelog}.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package} COMPONENT ${_component})
  install(FILES ${_orvane_data}/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${_package}
          COMPONENT ${_component})
endforeach()
