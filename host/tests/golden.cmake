# Compares `gensyn tokens --inline` of EXAMPLE (in LANGUAGE of the pack in
# MODULES) with the expected text, through EMULATOR when it is set; the
# user's folders of the tool are kept in SCRATCH.
#
# An example file is expected to give EXAMPLE.inline; on a difference the new
# output is left as EXAMPLE.inline.new for review: move it over the old file
# when the change is meant.
#
# An example ending in .recipe describes an input too large to keep (one that
# crosses the tool's read buffer), as lines KEY=VALUE (\n, \r, \t and \\
# stand for themselves; '#' lines say what the example guards):
#   head, unit, tail            the input: head, then unit as often as it
#                               takes for tail to begin at byte tail-at
#   expect-head, expect-unit,   the expected output, built the same way
#   expect-tail
# Its input and output stay in SCRATCH.

include(${CMAKE_CURRENT_LIST_DIR}/text_lines.cmake)

# BACKSLASH holds a recipe's "\\" while its escapes are read.
string(ASCII 1 BACKSLASH)

function(decode value out)
    restore("${value}" value)
    string(REPLACE "\\\\" "${BACKSLASH}" value "${value}")
    string(REPLACE "\\n" "\n" value "${value}")
    string(REPLACE "\\r" "\r" value "${value}")
    string(REPLACE "\\t" "\t" value "${value}")
    string(REPLACE "${BACKSLASH}" "\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(read_recipe path)
    file(READ ${path} text)
    split_lines("${text}" lines)
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^([a-z-]+)=(.*)$")
            message(FATAL_ERROR "${path}: not KEY=VALUE: ${line}")
        endif()
        decode("${CMAKE_MATCH_2}" value)
        set(recipe.${CMAKE_MATCH_1} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

function(run_tool input output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=GENSYN_PATH --unset=GENSYN_MODULES
            XDG_DATA_HOME=${SCRATCH}/data XDG_CACHE_HOME=${SCRATCH}/cache
            ${EMULATOR} ${TOOL} tokens --inline --modules ${MODULES} --language ${LANGUAGE}
            ${input}
        OUTPUT_FILE ${output}
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gensyn tokens failed (${status}): ${errors}")
    endif()
endfunction()

file(MAKE_DIRECTORY ${SCRATCH})
get_filename_component(name ${EXAMPLE} NAME)

if(EXAMPLE MATCHES "\\.recipe$")
    read_recipe(${EXAMPLE})
    string(LENGTH "${recipe.head}" head)
    string(LENGTH "${recipe.unit}" unit)
    math(EXPR count "(${recipe.tail-at} - ${head}) / ${unit}")
    math(EXPR left "(${recipe.tail-at} - ${head}) % ${unit}")
    if(NOT left EQUAL 0 OR count LESS 1)
        message(FATAL_ERROR "${EXAMPLE}: the units do not end at byte ${recipe.tail-at}")
    endif()
    string(REPEAT "${recipe.unit}" ${count} units)
    string(REPEAT "${recipe.expect-unit}" ${count} expected)
    file(WRITE ${SCRATCH}/${name}.input "${recipe.head}${units}${recipe.tail}")
    file(WRITE ${SCRATCH}/${name}.expected
        "${recipe.expect-head}${expected}${recipe.expect-tail}")
    run_tool(${SCRATCH}/${name}.input ${SCRATCH}/${name}.output)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${SCRATCH}/${name}.output ${SCRATCH}/${name}.expected RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "tokens of ${EXAMPLE} differ: compare ${SCRATCH}/${name}.output "
            "with ${SCRATCH}/${name}.expected")
    endif()
    return()
endif()

set(expected ${EXAMPLE}.inline)
run_tool(${EXAMPLE} ${SCRATCH}/${name}.output)
if(EXISTS ${expected})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name}.output
        ${expected} RESULT_VARIABLE different)
else()
    set(different 1)
endif()
if(different)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${SCRATCH}/${name}.output ${expected}.new)
    message(FATAL_ERROR "tokens differ from ${expected}; the new ones are in ${expected}.new")
endif()
file(REMOVE ${expected}.new)
