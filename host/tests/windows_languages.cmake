# The tool's languages on Windows, through EMULATOR: check refuses a device
# without waiting on it, and a description with no module copy beside it is
# coloured through a copy the tool keeps in the cache folder (SCRATCH), and
# a ready copy (MODULE as ZED2.DLL) pairs with zed2.INI whatever the case;
# an output the system will not name (a POSIX shell's >>) that is the input
# is read no further than the input's size at open.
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

# Copies loaded in a run beyond the bound: none is evicted while it may be
# in use, so none loses its description to a module that cannot be removed.
set(files "")
foreach(i RANGE 1 70)
    file(WRITE ${SCRATCH}/many/l${i}.INI "[FileTypes]\nTypes=*.e${i}\n[Keywords]\nk\n")
    file(WRITE ${SCRATCH}/f.e${i} "k\n")
    list(APPEND files f.e${i})
endforeach()
set(ENV{GENSYN_PATH} "Z:${native}\\many")
file(REMOVE_RECURSE ${SCRATCH}/cache/gensyn)
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${files} WORKING_DIRECTORY ${SCRATCH}
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
file(GLOB modules ${SCRATCH}/cache/gensyn/*/*.dll)
file(GLOB descriptions ${SCRATCH}/cache/gensyn/*/*.INI)
list(LENGTH modules modules)
list(LENGTH descriptions descriptions)
if(NOT status EQUAL 0 OR NOT modules EQUAL 70 OR NOT descriptions EQUAL 70)
    message(FATAL_ERROR "copies in use were evicted (${status}): ${modules} modules, "
        "${descriptions} descriptions: ${errors}")
endif()
set(ENV{GENSYN_PATH} "Z:${native}\\mine")

# A cache folder others can write (Wine shows the mode bits as the access
# list) is not used, and the run says so and still colours.
file(MAKE_DIRECTORY ${SCRATCH}/shared/gensyn)
execute_process(COMMAND chmod 0777 ${SCRATCH}/shared/gensyn)
set(ENV{XDG_CACHE_HOME} "Z:${native}\\shared")
execute_process(COMMAND ${EMULATOR} ${TOOL} tokens ${SCRATCH}/a.zed
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
file(GLOB made ${SCRATCH}/shared/gensyn/*)
if(NOT status EQUAL 0 OR NOT tokens MATCHES "1:1 Keyword length=3" OR made
        OR NOT errors MATCHES "not used for copies of the module: others can write in it")
    message(FATAL_ERROR "a cache folder others can write was used (${status}): ${errors} ${made}")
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
foreach(command tokens show)
    file(WRITE ${SCRATCH}/self.zed "zkw\n")
    # Bounded (and the prefix's registry still fits), should the tool read
    # back what it writes.
    execute_process(COMMAND sh -c "ulimit -f 100000; exec \"$0\" \"$1\" ${command} self.zed >>self.zed"
            ${EMULATOR} ${TOOL}
        WORKING_DIRECTORY ${SCRATCH} ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
    file(SIZE ${SCRATCH}/self.zed size)
    if(NOT status EQUAL 0 OR size GREATER 1000)
        message(FATAL_ERROR "${command} f >> f read its own output (${status}, ${size} bytes): ${errors}")
    endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
