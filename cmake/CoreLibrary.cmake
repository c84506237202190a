# The core (text, tables, calendar, chart, readings, place, journal) as one static library for other programs:
# Orvane::core, from find_package(Orvane), pkg-config's orvane or add_subdirectory alike.
#
# The rooms stay separate targets inside this project (each links only the rooms below it);
# the library is their objects in one archive. A program includes its headers with the orvane/
# prefix, <orvane/chart/chart.h>, and <orvane/version.h>: the build writes that tree into
# include/ of the build folder (the headers' own core includes turned into the same form), and
# the install copies it. The project's own sources keep their short "chart/chart.h" form.

set(_orvane_rooms text tables calendar chart readings place journal)
set(_orvane_objects)
foreach(room IN LISTS _orvane_rooms)
  list(APPEND _orvane_objects $<TARGET_OBJECTS:orvane_${room}>)
endforeach()

set(_orvane_include ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${_orvane_include}/orvane/version.h @ONLY)
set(_orvane_headers)
foreach(room IN LISTS _orvane_rooms)
  file(GLOB _room_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/${room}/*.h)
  foreach(header IN LISTS _room_headers)
    set(_out ${_orvane_include}/orvane/${header})
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/src/${header} -DOUT=${_out}
              -P ${CMAKE_CURRENT_LIST_DIR}/PrefixIncludes.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/src/${header} ${CMAKE_CURRENT_LIST_DIR}/PrefixIncludes.cmake
      VERBATIM)
    list(APPEND _orvane_headers ${_out})
  endforeach()
endforeach()
add_custom_target(orvane_headers ALL DEPENDS ${_orvane_headers})

add_library(orvane_core STATIC ${_orvane_objects})
add_dependencies(orvane_core orvane_headers)
add_library(Orvane::core ALIAS orvane_core)
set_target_properties(orvane_core PROPERTIES OUTPUT_NAME orvane EXPORT_NAME core)
# The headers need C++20 (<compare>, designated defaults) or later; a program that links the
# target gets at least that without flags of its own, and keeps a later standard it asks for.
target_compile_features(orvane_core PUBLIC cxx_std_20)
# The journal's store is SQLite (Debian's libsqlite3).
find_package(SQLite3 3.34 REQUIRED)
target_link_libraries(orvane_core PUBLIC SQLite::SQLite3)
target_include_directories(orvane_core PUBLIC
  $<BUILD_INTERFACE:${_orvane_include}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The place room's libraries (cctz, geonames with GLib, OpenCC), which a static archive cannot
# carry: in the tree the targets found for the room, installed the plain library names
# (Debian's libcctz-dev, libgeonames-dev and libopencc-dev, which orvane-dev depends on).
target_link_libraries(orvane_core INTERFACE
  "$<BUILD_INTERFACE:PkgConfig::GEONAMES;PkgConfig::OPENCC;${ORVANE_CCTZ_LIBRARY}>"
  "$<INSTALL_INTERFACE:geonames;gio-2.0;gobject-2.0;glib-2.0;opencc;cctz>")

include(CMakePackageConfigHelpers)
set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)

install(TARGETS orvane_core EXPORT OrvaneTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${_orvane_include}/orvane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
        FILES_MATCHING PATTERN "*.h")
install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT dev)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
# The core's interface changes only with the major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
        DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT dev)

# pkg-config: the prefix is found from the file's own place, so the file also serves a tree
# unpacked somewhere else or installed with --prefix.
file(RELATIVE_PATH _orvane_pc_up /usr/${CMAKE_INSTALL_LIBDIR}/pkgconfig /usr)
string(REGEX REPLACE "/$" "" _orvane_pc_up "${_orvane_pc_up}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane.pc.in ${PROJECT_BINARY_DIR}/orvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
