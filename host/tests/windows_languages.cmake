# The tool's languages on Windows, through EMULATOR: check refuses a device
# without waiting on it, and a description with no module copy beside it is
# coloured through a copy the tool keeps in the cache folder (SCRATCH), and
# a ready copy (MODULE as ZED2.DLL) pairs with zed2.INI whatever the case.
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
# What a crash of an earlier version left, and a link to a folder of the
# user's named as a leftover, both older than an hour: the first goes, the
# second is never followed.
file(WRITE ${SCRATCH}/cache/gensyn/.new-0123456789abcdef/zed.dll "")
file(WRITE ${SCRATCH}/theirs/t.txt "thesis\n")
file(WRITE ${SCRATCH}/theirs/x.dll "")
file(CREATE_LINK ${SCRATCH}/theirs ${SCRATCH}/cache/gensyn/gensyn-x SYMBOLIC)
execute_process(COMMAND touch -h -d 2020-01-01 ${SCRATCH}/theirs
    ${SCRATCH}/cache/gensyn/.new-0123456789abcdef ${SCRATCH}/cache/gensyn/gensyn-x)
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${SCRATCH}/a.zed
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT tokens MATCHES "1:1 Keyword length=3")
    message(FATAL_ERROR "a description without a copy is not coloured (${status}): ${tokens} ${errors}")
endif()
file(GLOB copies ${SCRATCH}/cache/gensyn/*/zed.dll)
list(LENGTH copies count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the cache holds ${count} copies of zed.dll: ${copies}")
endif()
if(NOT EXISTS ${SCRATCH}/theirs/t.txt OR NOT EXISTS ${SCRATCH}/theirs/x.dll
        OR NOT IS_SYMLINK ${SCRATCH}/cache/gensyn/gensyn-x)
    message(FATAL_ERROR "pruning the cache went through a link")
endif()

# An entry that lost its description (a crash, or a description removed
# while its module was held) is made again, not passed over for a
# temporary copy every run.
list(GET copies 0 copy)
get_filename_component(entry ${copy} DIRECTORY)
file(REMOVE ${entry}/zed.INI)
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${SCRATCH}/a.zed
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT tokens MATCHES "1:1 Keyword length=3" OR NOT EXISTS ${entry}/zed.INI)
    message(FATAL_ERROR "a broken entry is not made again (${status}): ${tokens} ${errors}")
endif()

# A relative XDG_CACHE_HOME is ignored, as the XDG rules say.
set(ENV{XDG_CACHE_HOME} "relative")
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens a.zed WORKING_DIRECTORY ${SCRATCH}
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR EXISTS ${SCRATCH}/relative)
    message(FATAL_ERROR "a relative XDG_CACHE_HOME was used (${status}): ${errors}")
endif()
set(ENV{XDG_CACHE_HOME} "Z:${native}\\cache")
file(WRITE ${SCRATCH}/mine/zed2.INI "[FileTypes]\nTypes=*.zed2\n[Keywords]\nzkw\n")
configure_file(${MODULE} ${SCRATCH}/mine/ZED2.DLL COPYONLY)
file(WRITE ${SCRATCH}/a.zed2 "zkw\n")
execute_process(COMMAND ${EMULATOR} ${TOOL} languages
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(errors MATCHES "ZED2" OR NOT listed MATCHES "zed2")
    message(FATAL_ERROR "ZED2.DLL is not zed2.INI's copy: ${listed} ${errors}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${SCRATCH}/a.zed2
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
file(GLOB copies ${SCRATCH}/cache/gensyn/*/zed2.dll)
if(NOT status EQUAL 0 OR NOT tokens MATCHES "1:1 Keyword length=3" OR copies)
    message(FATAL_ERROR "zed2 did not use its ready copy (${status}): ${tokens} ${errors} ${copies}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
