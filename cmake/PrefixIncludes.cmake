# Copies one core header with its own core includes in the installed form:
#   #include "chart/chart.h"  ->  #include <orvane/chart/chart.h>
# so that a program includes <orvane/chart/chart.h> and no name of the core can clash with a
# header of the program's own tree.
#   cmake -DIN=src/chart/chart.h -DOUT=build/include/orvane/chart/chart.h -P PrefixIncludes.cmake
file(READ "${IN}" text)
string(REGEX REPLACE "#include \"((text|tables|calendar|chart|readings|place|journal)/[^\"]+)\"" "#include <orvane/\\1>"
       text "${text}")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
