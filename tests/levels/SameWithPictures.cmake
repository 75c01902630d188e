# Plays the same levels under one seed with and without pictures: the results tables must be the
# same, and each level must leave its two pictures. Run by ctest with -DAUTOPLAY=... -DASSETS=...
# -DOUT=... -DLEVELS=a,b.
string(REPLACE "," ";" LEVELS "${LEVELS}")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${AUTOPLAY} --assets ${ASSETS} --seed 7 --table ${LEVELS}
                OUTPUT_VARIABLE plain RESULT_VARIABLE plain_status)
execute_process(COMMAND ${AUTOPLAY} --assets ${ASSETS} --seed 7 --table --pictures ${OUT} ${LEVELS}
                OUTPUT_VARIABLE pictured RESULT_VARIABLE pictured_status)
# The table is what a run came to; the lines above it also carry the CPU time, which varies.
string(FIND "${plain}" "| level |" at)
string(SUBSTRING "${plain}" ${at} -1 plain_table)
string(FIND "${pictured}" "| level |" at)
string(SUBSTRING "${pictured}" ${at} -1 pictured_table)
if(NOT plain_table STREQUAL pictured_table OR NOT plain_status STREQUAL pictured_status)
  message(FATAL_ERROR "pictures changed the game:\n${plain}\n--- with pictures ---\n${pictured}")
endif()
foreach(id ${LEVELS})
  string(LENGTH "${id}" n)
  math(EXPR pad "5 - ${n}")
  string(REPEAT "0" ${pad} zeros)
  foreach(moment start end)
    if(NOT EXISTS ${OUT}/level${zeros}${id}-${moment}.png)
      message(FATAL_ERROR "no picture level${zeros}${id}-${moment}.png in ${OUT}")
    endif()
  endforeach()
endforeach()
message(STATUS "${plain_table}")
