# Run by CPack after the packages are written (CPACK_POST_BUILD_SCRIPTS). CMake 3.25 writes the
# debug-symbol package's md5sums with the absolute paths of its staging folder, which names
# files that do not exist and makes the package depend on where it was built. This rebuilds
# each .ddeb with md5sums of its own files and the documentation link Debian's debug packages
# carry (/usr/share/doc/NAME-dbgsym -> NAME, the package it depends on).
find_program(_dpkg_deb dpkg-deb REQUIRED)
foreach(ddeb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT ddeb MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${ddeb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${_dpkg_deb} --raw-extract "${ddeb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${_dpkg_deb} --field "${ddeb}" Package Depends
                  OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "Package: ([^\n]+)-dbgsym" _ "${fields}")
  set(base "${CMAKE_MATCH_1}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${base}" "${tree}/usr/share/doc/${base}-dbgsym" SYMBOLIC)

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(f IN LISTS files)
    if(IS_SYMLINK "${tree}/${f}")
      continue()
    endif()
    file(MD5 "${tree}/${f}" sum)
    string(APPEND md5sums "${sum}  ${f}\n")
    # Debug files are data, not programs.
    file(CHMOD "${tree}/${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")

  file(REMOVE "${ddeb}")
  # dpkg-deb takes its time stamps from SOURCE_DATE_EPOCH when that is set.
  execute_process(COMMAND ${_dpkg_deb} --root-owner-group -Zxz --build "${tree}" "${ddeb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
