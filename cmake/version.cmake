# Writes OUT, the header of the version the tool prints: VERSION, and the
# commit's description (git describe) where SOURCE is the top of a git work
# tree. A source tree without one, such as an unpacked tarball, gives VERSION
# alone, even when it lies inside another work tree. OUT is rewritten only
# when its text changes, so a build on the same commit compiles nothing again.
set(text "${VERSION}")
if(GIT)
    # Describing must not write the repository's index.
    set(ENV{GIT_OPTIONAL_LOCKS} 0)
    execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
        OUTPUT_VARIABLE top RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${SOURCE}" source)
    endif()
    if(NOT failed AND top STREQUAL source)
        execute_process(COMMAND ${GIT} -C ${SOURCE} describe --always --dirty
            OUTPUT_VARIABLE described RESULT_VARIABLE failed
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A tag may hold any byte but a few: keep what a C string and a
        # version line take as they are.
        string(REGEX REPLACE "[^A-Za-z0-9._+/-]" "" described "${described}")
        if(NOT failed AND NOT described STREQUAL "")
            string(APPEND text " (git ${described})")
        endif()
    endif()
endif()

set(content "/* Made by cmake/version.cmake: the version the tool prints. */\n")
string(APPEND content "#define GENSYN_BUILD_VERSION \"${text}\"\n")
include(${CMAKE_CURRENT_LIST_DIR}/GensynWriteIfChanged.cmake)
gensyn_write_if_changed(${OUT} "${content}")
