# Compares `gensyn tokens` of SAMPLE (in LANGUAGE of the pack in MODULES)
# with EXPECTED, through EMULATOR when it is set. On a difference the new
# output is left as EXPECTED.new for review: move it over EXPECTED when the
# change is meant.
execute_process(
    COMMAND ${EMULATOR} ${TOOL} tokens --modules ${MODULES} --language ${LANGUAGE} ${SAMPLE}
    OUTPUT_FILE ${SCRATCH}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gensyn tokens failed (${status}): ${errors}")
endif()
if(EXISTS ${EXPECTED})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH} ${EXPECTED}
        RESULT_VARIABLE different)
else()
    set(different 1)
endif()
if(different)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${SCRATCH} ${EXPECTED}.new)
    message(FATAL_ERROR "tokens differ from ${EXPECTED}; the new ones are in ${EXPECTED}.new")
endif()
file(REMOVE ${EXPECTED}.new)
