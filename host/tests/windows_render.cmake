# The Windows tool's configuration file and themes of one's own, through
# EMULATOR: read from the user's configuration folder (XDG_CONFIG_HOME,
# as the tests set it), and left unread with --no-config.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/config/gensyn/themes)
file(WRITE ${SCRATCH}/config/gensyn/config "# mine\n-n\n--tabs 4\n")
file(WRITE ${SCRATCH}/config/gensyn/themes/mine.theme
    "[Theme]\nSummary=my own\n[Styles]\nKeyword=#88aaff bold\n")
file(WRITE ${SCRATCH}/a.c "int\tx;\n")
file(TO_NATIVE_PATH ${SCRATCH} native)
set(ENV{XDG_CONFIG_HOME} "Z:${native}\\config")
set(ENV{COLORTERM} "truecolor")
execute_process(COMMAND ${EMULATOR} ${TOOL} show --color=always --theme=mine ${SCRATCH}/a.c
    OUTPUT_VARIABLE shown ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
string(ASCII 27 escape)
if(NOT status EQUAL 0 OR NOT shown MATCHES "   1${escape}\\[0m  ${escape}\\[0;1;38;2;136;170;255mint${escape}\\[0m x;")
    message(FATAL_ERROR "the configuration or the theme is not used (${status}): ${shown} ${errors}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} show --no-config ${SCRATCH}/a.c
    OUTPUT_VARIABLE shown ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT shown MATCHES "^int\tx;")
    message(FATAL_ERROR "--no-config read the configuration (${status}): ${shown} ${errors}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} --list-themes
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT listed MATCHES "\nmine +my own")
    message(FATAL_ERROR "one's own theme is not listed (${status}): ${listed} ${errors}")
endif()
