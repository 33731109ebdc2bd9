# The Windows zip as a user gets it: made by CPack from this build, unpacked
# into a folder of its own, whose gensyn.exe (through EMULATOR), run from
# there, finds its languages beside it and colours a file of every language
# as the golden files say, and whose editor folder holds a ready pair per
# language. The tool's own folders are kept in SCRATCH.
# -DEMULATOR= -DCPACK= -DCONFIG= -DSOURCE= -DVERSION= -DSCRATCH=
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/out ${SCRATCH}/unpacked)
execute_process(COMMAND ${CPACK} -G ZIP --config ${CONFIG} -B ${SCRATCH}/out
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
set(zip ${SCRATCH}/out/gensyn-${VERSION}-win32.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
    message(FATAL_ERROR "cpack made no ${zip} (${status}): ${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip}
    WORKING_DIRECTORY ${SCRATCH}/unpacked RESULT_VARIABLE status)
set(folder ${SCRATCH}/unpacked/gensyn-${VERSION}-win32)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY ${folder})
    message(FATAL_ERROR "${zip} does not unpack into gensyn-${VERSION}-win32")
endif()

# Every part in its place: the tool's languages are descriptions alone, the
# editor's are pairs.
set(expected gensyn.exe gensyn.dll README.txt CHANGELOG.md description-format.md include/gensyn.h)
if(EXISTS ${SOURCE}/docs/editors.md)
    list(APPEND expected editors.md)
endif()
file(GLOB descriptions ${SOURCE}/languages/*.INI)
foreach(description ${descriptions})
    get_filename_component(language ${description} NAME_WLE)
    list(APPEND expected languages/${language}.INI editor/${language}.INI editor/${language}.dll)
    if(EXISTS ${folder}/languages/${language}.dll)
        message(FATAL_ERROR "languages/ holds ${language}.dll: the tool's pack is descriptions alone")
    endif()
endforeach()
foreach(file ${expected})
    if(NOT EXISTS ${folder}/${file})
        message(FATAL_ERROR "${file} is not in the zip")
    endif()
endforeach()
# README.txt names the version and ends its lines as Windows does (read as
# bytes: file(READ) drops the CRs of a text).
file(STRINGS ${folder}/README.txt title LIMIT_COUNT 1)
string(STRIP "${title}" title)
file(READ ${folder}/README.txt bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
if(NOT title STREQUAL "gensyn ${VERSION} for Windows" OR bytes MATCHES "(^|[^0].|0[^d]) 0a")
    message(FATAL_ERROR "README.txt does not begin 'gensyn ${VERSION} for Windows' "
        "or has other line ends than Windows' (CR LF)")
endif()

function(run_tool out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=GENSYN_PATH --unset=GENSYN_MODULES
            XDG_DATA_HOME=${SCRATCH}/data XDG_CACHE_HOME=${SCRATCH}/cache
            ${EMULATOR} ${folder}/gensyn.exe ${ARGN}
        WORKING_DIRECTORY ${folder}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gensyn.exe ${ARGN} failed (${status}): ${errors}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

run_tool(version --version)
if(NOT version MATCHES "^gensyn ${VERSION}( \\(git [^)]+\\))?\r?\n$")
    message(FATAL_ERROR "gensyn.exe --version says '${version}'")
endif()

# Each sample, its language chosen by its name from the zip's languages;
# the C sample again through the editor's pair.
file(GLOB samples ${SOURCE}/tests/examples/*/sample.*)
list(FILTER samples EXCLUDE REGEX "\\.inline(\\.new)?$")
set(runs "")
foreach(sample ${samples})
    list(APPEND runs "${sample}|")
endforeach()
list(APPEND runs "${SOURCE}/tests/examples/c/sample.c|--modules|${folder}/editor")
foreach(run ${runs})
    string(REPLACE "|" ";" run "${run}")
    list(POP_FRONT run sample)
    run_tool(tokens tokens --inline ${run} ${sample})
    file(READ ${sample}.inline expected)
    if(NOT tokens STREQUAL expected)
        file(WRITE ${SCRATCH}/tokens.new "${tokens}")
        message(FATAL_ERROR "gensyn.exe ${run} colours ${sample} otherwise than its .inline file "
            "(got ${SCRATCH}/tokens.new)")
    endif()
endforeach()
