# The core (text, tables, calendar, chart, place) as one static library for other programs:
# Orvane::core, from find_package(Orvane), pkg-config's orvane or add_subdirectory alike.
#
# The rooms stay separate targets inside this project (each links only the rooms below it);
# the library is their objects in one archive. Its headers install under include/orvane with
# the rooms as folders, so a program includes "chart/chart.h" as the project's own sources do.

set(_orvane_rooms text tables calendar chart place)
set(_orvane_objects)
foreach(room IN LISTS _orvane_rooms)
  list(APPEND _orvane_objects $<TARGET_OBJECTS:orvane_${room}>)
endforeach()

add_library(orvane_core STATIC ${_orvane_objects})
add_library(Orvane::core ALIAS orvane_core)
set_target_properties(orvane_core PROPERTIES OUTPUT_NAME orvane EXPORT_NAME core)
# The headers need C++20 (<compare>, designated defaults); a program that links the target gets
# it without flags of its own.
target_compile_features(orvane_core PUBLIC cxx_std_20)
target_include_directories(orvane_core PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/orvane>)
# The place room's libraries (cctz, geonames with GLib), which a static archive cannot carry:
# in the tree the targets found for the room, installed the plain library names (Debian's
# libcctz-dev and libgeonames-dev, which orvane-dev depends on).
target_link_libraries(orvane_core INTERFACE
  "$<BUILD_INTERFACE:PkgConfig::GEONAMES;${ORVANE_CCTZ_LIBRARY}>"
  "$<INSTALL_INTERFACE:geonames;gio-2.0;gobject-2.0;glib-2.0;cctz>")

include(CMakePackageConfigHelpers)
set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)

install(TARGETS orvane_core EXPORT OrvaneTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(room IN LISTS _orvane_rooms)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${room}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane/${room} COMPONENT dev
          FILES_MATCHING PATTERN "*.h")
endforeach()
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
