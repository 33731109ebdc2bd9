# Runs the examples of a Markdown page (DOC) through the tool (TOOL, through
# EMULATOR when it is set) and fails on the first page line whose expected
# tokens differ. Fenced blocks with these info strings make an example:
#   ```ini description   a description; the blocks after it use it
#   ```ini description NAME   the same, as the language NAME
#   ```text input        a text to colour
#   ```text input NAME   a text to colour as a file named NAME, whose name
#                        chooses the language
#   ```text inline       what `gensyn tokens --inline` gives for that input
#   ```text tokens       what `gensyn tokens` gives for it
# Each description is placed in SCRATCH beside a copy of MODULE (a module
# file ending in SUFFIX) named after it. Outputs that differ stay in SCRATCH.

include(${CMAKE_CURRENT_LIST_DIR}/text_lines.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(READ ${DOC} text)
split_lines("${text}" lines)

set(number 0)
set(kind "")            # the kind of the open fenced block, "" outside one
set(examples 0)         # descriptions seen
set(checked 0)
set(problems "")
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(kind STREQUAL "")
        if(line MATCHES "^```(ini description|text input|text inline|text tokens)( ([^ ]+))?$")
            set(kind "${CMAKE_MATCH_1}")
            set(fileName "${CMAKE_MATCH_3}")
            set(block "")
            set(blockLine ${number})
        elseif(line MATCHES "^```")
            set(kind "other")
        endif()
        continue()
    endif()
    if(NOT line STREQUAL "```")
        restore("${line}" line)
        string(APPEND block "${line}\n")
        continue()
    endif()

    if(kind STREQUAL "ini description")
        math(EXPR examples "${examples} + 1")
        set(language example${examples})
        if(fileName)
            set(language ${fileName})
        endif()
        file(WRITE ${SCRATCH}/${language}.INI "${block}")
        file(COPY_FILE ${MODULE} ${SCRATCH}/${language}${SUFFIX})
    elseif(kind STREQUAL "text input")
        set(choice --language ${language})
        set(input ${SCRATCH}/line${blockLine}.input)
        if(fileName)
            set(choice "")
            set(input ${SCRATCH}/line${blockLine}/${fileName})
        endif()
        file(WRITE ${input} "${block}")
    elseif(kind STREQUAL "text inline" OR kind STREQUAL "text tokens")
        if(examples EQUAL 0 OR NOT DEFINED input)
            message(FATAL_ERROR "${DOC}:${blockLine}: expected tokens without a description "
                "and an input before them")
        endif()
        set(options "")
        if(kind STREQUAL "text inline")
            set(options --inline)
        endif()
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env --unset=GENSYN_PATH --unset=GENSYN_MODULES
                XDG_DATA_HOME=${SCRATCH}/data XDG_CACHE_HOME=${SCRATCH}/cache
                ${EMULATOR} ${TOOL} tokens ${options} --modules ${SCRATCH} ${choice} ${input}
            OUTPUT_VARIABLE output
            ERROR_VARIABLE errors
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            string(APPEND problems "\n${DOC}:${blockLine}: gensyn tokens failed (${status}): "
                "${errors}")
        elseif(NOT output STREQUAL block)
            file(WRITE ${SCRATCH}/line${blockLine}.output "${output}")
            string(APPEND problems "\n${DOC}:${blockLine}: the module gives "
                "${SCRATCH}/line${blockLine}.output instead")
        endif()
        math(EXPR checked "${checked} + 1")
        unset(input)
    endif()
    set(kind "")
endforeach()

if(NOT kind STREQUAL "")
    message(FATAL_ERROR "${DOC}: a fenced block is not closed")
endif()
if(checked EQUAL 0)
    message(FATAL_ERROR "${DOC}: no examples found")
endif()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
