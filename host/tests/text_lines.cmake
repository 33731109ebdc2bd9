# A text split into a CMake list, one item a line, with none of the bytes
# lists split, group or escape at (";", the brackets, the backslash) read as
# such: they stand in as control characters until a line is restored.
string(ASCII 2 SEMICOLON)
string(ASCII 3 OPEN)
string(ASCII 4 CLOSE)
string(ASCII 5 ESCAPE)

function(split_lines text out)
    string(REPLACE "\\" "${ESCAPE}" text "${text}")
    string(REPLACE ";" "${SEMICOLON}" text "${text}")
    string(REPLACE "[" "${OPEN}" text "${text}")
    string(REPLACE "]" "${CLOSE}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(restore value out)
    string(REPLACE "${SEMICOLON}" ";" value "${value}")
    string(REPLACE "${OPEN}" "[" value "${value}")
    string(REPLACE "${CLOSE}" "]" value "${value}")
    string(REPLACE "${ESCAPE}" "\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
