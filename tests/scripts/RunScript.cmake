# Runs one headless script and checks its exit status and output (see CMakeLists.txt in this folder).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
    COMMAND ${PROGRAM} --headless --script ${SCRIPT} --app-dir ${APP_DIR} --storage-dir ${WORK_DIR}/storage
            --log ${WORK_DIR}/console.log ${EXTRA_ARGS}
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message("${output}")
if(NOT "${status}" STREQUAL "${EXPECTED_STATUS}")
    message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
endif()
string(REPLACE "\n" ";" patterns "${EXPECTED_OUTPUT}")
foreach(pattern IN LISTS patterns)
    if(NOT output MATCHES "${pattern}")
        message(FATAL_ERROR "the output does not match: ${pattern}")
    endif()
endforeach()
