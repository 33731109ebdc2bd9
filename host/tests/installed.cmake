# Installs the build under PREFIX, then runs the installed tool, which must
# find the installed pack (tokens of SAMPLE) and module (check DESCRIPTION);
# through EMULATOR when it is set.
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-home)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(installed_files include/gensyn.h include/gensyn_abi.h)
if(NOT EMULATOR)
    list(APPEND installed_files share/man/man1/gensyn.1 share/bash-completion/completions/gensyn
        share/zsh/site-functions/_gensyn)
endif()
foreach(installed ${installed_files})
    if(NOT EXISTS ${PREFIX}/${installed})
        message(FATAL_ERROR "${installed} is not installed")
    endif()
endforeach()
# The tool's own folders beside the prefix: on Windows the installed pack is
# descriptions alone, and the tool keeps a copy of the module for each.
set(tool ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${PREFIX}-home/data XDG_CACHE_HOME=${PREFIX}-home/cache
    ${EMULATOR} ${PREFIX}/${TOOL})
execute_process(COMMAND ${tool} tokens ${SAMPLE}
    OUTPUT_VARIABLE tokens ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT tokens MATCHES " Keyword ")
    message(FATAL_ERROR "the installed tool does not colour ${SAMPLE} (${status}): ${errors}")
endif()
execute_process(COMMAND ${tool} check ${DESCRIPTION}
    ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed tool cannot check ${DESCRIPTION} (${status}): ${errors}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-home)
