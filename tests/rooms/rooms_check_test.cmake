# The room check must refuse what it exists to refuse: an include planted in the real tree, an
# include between rooms of one floor that the map does not declare, a widget reaching up into the
# window, and an over-long file; and it must let through what the map declares.
#   cmake -DSRC=src -DMAP=docs/ARCHITECTURE.md -DCHECK=cmake/CheckRooms.cmake -DWORK=dir -P this
cmake_policy(VERSION 3.25)

set(_failures "")

# expect(NAME pass|fail TREE MAP [MESSAGE_PART])
function(expect name want tree map)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} -DMAP=${map} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(want STREQUAL "pass" AND NOT rc EQUAL 0)
    set(_failures "${_failures}${name}: refused:\n${err}\n" PARENT_SCOPE)
  elseif(want STREQUAL "fail" AND rc EQUAL 0)
    set(_failures "${_failures}${name}: passed\n" PARENT_SCOPE)
  elseif(want STREQUAL "fail" AND ARGC GREATER 4 AND NOT err MATCHES "${ARGV4}")
    set(_failures "${_failures}${name}: refused without naming ${ARGV4}:\n${err}\n" PARENT_SCOPE)
  endif()
endfunction()

function(write_tree dir)  # write_tree(DIR path text path text ...)
  file(REMOVE_RECURSE ${dir})
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args path text)
    file(WRITE ${dir}/${path} "${text}\n")
  endwhile()
endfunction()

file(WRITE ${WORK}/no_arrows.md "# Map\n")
file(WRITE ${WORK}/arrow.md "## Arrows within a floor\n\n- arrow: readings -> place (why)\n")

# The real tree, with one include planted between two rooms of the same floor.
file(REMOVE_RECURSE ${WORK}/planted)
file(COPY ${SRC}/ DESTINATION ${WORK}/planted)
file(READ ${WORK}/planted/readings/input.cpp _text)
file(WRITE ${WORK}/planted/readings/input.cpp "#include \"journal/journal.h\"\n${_text}")
expect(planted fail ${WORK}/planted ${MAP} "readings/input.cpp: readings includes journal")

write_tree(${WORK}/sibling readings/a.cpp "#include \"place/b.h\"" place/b.h "//")
expect(undeclared-sibling fail ${WORK}/sibling ${WORK}/no_arrows.md "readings includes place")
expect(declared-sibling pass ${WORK}/sibling ${WORK}/arrow.md)
write_tree(${WORK}/reverse place/b.cpp "#include \"readings/a.h\"" readings/a.h "//")
expect(declared-arrow-one-way fail ${WORK}/reverse ${WORK}/arrow.md "place includes readings")
write_tree(${WORK}/up chart/a.cpp "#include \"journal/j.h\"" journal/j.h "//")
expect(upward fail ${WORK}/up ${WORK}/no_arrows.md "chart includes journal, which is above it")
write_tree(${WORK}/fronts cli/a.cpp "#include \"ui/window/w.h\"" ui/window/w.h "//")
expect(cli-into-ui fail ${WORK}/fronts ${WORK}/no_arrows.md "cli includes ui")

write_tree(${WORK}/ui_up ui/widgets/box.cpp "#include \"ui/window/main_window.h\""
           ui/window/main_window.h "//")
expect(widget-into-window fail ${WORK}/ui_up ${WORK}/no_arrows.md "ui/widgets includes ui/window")
write_tree(${WORK}/ui_down ui/window/main_window.cpp "#include \"ui/widgets/box.h\""
           ui/widgets/box.h "#include \"ui/base/fonts.h\"" ui/base/fonts.h "//")
expect(window-onto-widgets pass ${WORK}/ui_down ${WORK}/no_arrows.md)

string(REPEAT "//\n" 501 _long)
write_tree(${WORK}/long text/a.cpp "${_long}")
expect(long-file fail ${WORK}/long ${WORK}/no_arrows.md "text/a.cpp: 502 lines")

if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
message(STATUS "the room check refuses every planted fault and passes the declared arrows")
