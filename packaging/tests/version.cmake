# The version the tool prints, as cmake/version.cmake describes it: with the
# commit where the sources are a git work tree of their own, the project's
# version alone in a tree without one (an unpacked tarball, here inside the
# build folder, itself inside a work tree) or without git.
# -DGIT= -DSOURCE= -DVERSION= -DSCRATCH=
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/tarball)
string(REPLACE "." "\\." version ${VERSION})
set(cases "tarball|${SCRATCH}/tarball|${GIT}|\"${version}\"")
list(APPEND cases "no git|${SOURCE}||\"${version}\"")
if(GIT AND EXISTS ${SOURCE}/.git)
    list(APPEND cases "work tree|${SOURCE}|${GIT}|\"${version} \\(git [0-9A-Za-z._+/-]+\\)\"")
endif()
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 source)
    list(GET case 2 git)
    list(GET case 3 expected)
    set(out ${SCRATCH}/${name}.h)
    execute_process(COMMAND ${CMAKE_COMMAND} -DGIT=${git} -DSOURCE=${source} -DVERSION=${VERSION}
        -DOUT=${out} -P ${SOURCE}/cmake/version.cmake RESULT_VARIABLE status)
    file(READ ${out} header)
    if(NOT status EQUAL 0 OR NOT header MATCHES "#define GENSYN_BUILD_VERSION ${expected}\n")
        message(FATAL_ERROR "${name}: expected ${expected}, got: ${header}")
    endif()
endforeach()
