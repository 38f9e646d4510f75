# Runs one scenario with an empty data folder: cmake -DRUNNER=... -DSCRIPT=... -DDATA=... -P RunScenario.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${RUNNER}" script "${SCRIPT}" --data-dir "${DATA}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${rc})")
endif()
