# Run by CPack once the files are installed into its staging folder and before the packages
# are written (CPACK_PRE_BUILD_SCRIPTS); does what Debian's dh_strip does beyond CPack's own
# debug-symbol split. Static libraries lose their debug information (a program linking them
# brings its own), and every ELF file the compiler's .comment section (version strings only).
foreach(tool CPACK_ORVANE_STRIP CPACK_ORVANE_OBJCOPY)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "PrepareStaging: ${tool} (${${tool}}) not found")
  endif()
endforeach()

file(GLOB_RECURSE archives LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*.a")
foreach(a IN LISTS archives)
  execute_process(COMMAND ${CPACK_ORVANE_STRIP} --strip-debug --remove-section=.comment
                          --remove-section=.note --enable-deterministic-archives "${a}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
foreach(p IN LISTS programs)
  execute_process(COMMAND ${CPACK_ORVANE_OBJCOPY} --remove-section=.comment "${p}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
