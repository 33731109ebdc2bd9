# Makes the man page gensyn.1 from the tool's own help texts, so the two
# never disagree: TOOL is the built tool, OUT the page, VERSION its version.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE overview RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} --help failed")
endif()

# Text as roff shows it as it stands: backslashes escaped, no line read as a
# request.
function(roff_text text result)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(page ".TH GENSYN 1 \"\" \"gensyn ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ngensyn \\- colour text with the generic syntax module\n")
string(APPEND page ".SH SYNOPSIS\n.B gensyn\n\\fICOMMAND\\fR [\\fIOPTION\\fR]... [\\fIFILE\\fR]...\n")
roff_text("${overview}" overview)
string(APPEND page ".SH DESCRIPTION\n.nf\n${overview}.fi\n.SH COMMANDS\n")
foreach(command show html tokens check languages add lsp)
    execute_process(COMMAND ${TOOL} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${command} --help failed")
    endif()
    roff_text("${help}" help)
    string(APPEND page ".SS gensyn ${command}\n.nf\n${help}.fi\n")
endforeach()
execute_process(COMMAND ${TOOL} help format OUTPUT_VARIABLE format RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} help format failed")
endif()
roff_text("${format}" format)
string(APPEND page ".SH DESCRIPTION FILES\n.nf\n${format}.fi\n")
string(APPEND page ".SH ENVIRONMENT\n.TP\n.B GENSYN_PATH\nfolders of descriptions searched first\n"
    ".TP\n.B GENSYN_MODULES\na folder of descriptions searched next\n"
    ".TP\n.B XDG_DATA_HOME, XDG_CACHE_HOME\nwhere your languages and the module copies are kept\n"
    ".TP\n.B GENSYN_THEME\nthe theme of show\n.TP\n.B GENSYN_PAGER, PAGER\nthe pager of show\n"
    ".TP\n.B NO_COLOR\nno colour unless asked for\n"
    ".TP\n.B GENSYN_THREADS\nthe threads the walk of a large file may take (1: one)\n")
file(WRITE ${OUT} "${page}")
