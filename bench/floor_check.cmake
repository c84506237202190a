# Runs one benchmark of BENCH briefly and fails if it reported an error (a floor that found its
# pieces do not make the bytes it bounds skips with one).
#   cmake -DBENCH=orvane_bench -DFILTER=regex -P floor_check.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${BENCH} --benchmark_filter=${FILTER} --benchmark_min_time=0.01
                        --benchmark_format=json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "\"error_occurred\": true" OR NOT out MATCHES "\"name\": \"${FILTER}\"")
  message(FATAL_ERROR "${FILTER} failed (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${FILTER} ran and made its bytes")
