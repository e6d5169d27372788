# Runs the help compiler in the current folder and copies its output to OUTPUT.
# chmcmd reports a broken link or a missing picture as a warning and still
# succeeds; such a help file would show holes, so a warning fails the build
# as an error does.
#   cmake -DCHMCMD=... -DPROJECT_FILE=x.hhp -DOUTPUT=/path/x.chm -P RunChmcmd.cmake

get_filename_component(compiled ${PROJECT_FILE} NAME_WE)
set(compiled ${compiled}.chm)
file(REMOVE ${compiled})

execute_process(
  COMMAND ${CHMCMD} ${PROJECT_FILE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)

if(NOT result EQUAL 0 OR output MATCHES "(Warning|Error)" OR NOT EXISTS ${compiled})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "chmcmd ${PROJECT_FILE} failed (exit ${result}):\n${output}${errors}")
endif()

file(COPY_FILE ${compiled} ${OUTPUT})
