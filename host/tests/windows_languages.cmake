# The tool's languages on Windows, through EMULATOR: check refuses a device
# without waiting on it, and a description with no module copy beside it is
# coloured through a copy the tool keeps in the cache folder (SCRATCH).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/mine ${SCRATCH}/cache)
execute_process(COMMAND ${EMULATOR} ${TOOL} check CON
    ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT errors MATCHES "CON: not a regular file")
    message(FATAL_ERROR "check CON gave ${status}: ${errors}")
endif()

file(WRITE ${SCRATCH}/mine/zed.INI "[FileTypes]\nTypes=*.zed\n[Keywords]\nzkw\n")
file(WRITE ${SCRATCH}/a.zed "zkw\n")
file(TO_NATIVE_PATH ${SCRATCH} native)
set(ENV{GENSYN_PATH} "Z:${native}\\mine")
set(ENV{XDG_CACHE_HOME} "Z:${native}\\cache")
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${SCRATCH}/a.zed
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT tokens MATCHES "1:1 Keyword length=3")
    message(FATAL_ERROR "a description without a copy is not coloured (${status}): ${tokens} ${errors}")
endif()
file(GLOB copies ${SCRATCH}/cache/gensyn/*/zed.dll)
list(LENGTH copies count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the cache holds ${count} copies of zed.dll")
endif()
file(REMOVE_RECURSE ${SCRATCH})
