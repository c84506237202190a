# The Debian changelog written from a metainfo fixture must be exactly the expected text.
#   cmake -DSOURCE_DIR=… -DWORK_DIR=… -P changelog_test.cmake
set(here ${SOURCE_DIR}/tests/packaging)
set(out ${WORK_DIR}/changelog_test.out)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DMETAINFO=${here}/changelog_metainfo.xml -DSOURCE=orvane -DREVISION=1
          "-DMAINTAINER=A Maintainer <a@example.org>" -DVERSION=9.8.7 -DOUTPUT=${out}
          -P ${SOURCE_DIR}/cmake/DebianChangelog.cmake
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "DebianChangelog.cmake failed")
endif()
file(READ ${out} got)
file(READ ${here}/changelog_expected want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "changelog differs from changelog_expected:\n${got}")
endif()
