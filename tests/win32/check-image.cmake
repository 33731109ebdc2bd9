# cmake -DOBJDUMP=... -DNM=... -DIMAGE=gensyn.dll -P check-image.cmake
# The module's image as the system sees it, from i686-w64-mingw32-objdump -p:
# exactly the exports GetSyntax @1 and GetToken @2, imports from KERNEL32,
# USER32 and msvcrt only, and the C runtime's DllMainCRTStartup as the entry.
foreach(var OBJDUMP NM IMAGE)
    if(NOT ${var})
        message(FATAL_ERROR "check-image: ${var} not given")
    endif()
endforeach()
execute_process(COMMAND ${OBJDUMP} -p ${IMAGE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${IMAGE} failed")
endif()
set(problems "")

# Exports: ordinal base 1, two address entries, and the names by ordinal.
if(NOT headers MATCHES "Ordinal Base[ \t]+1\n")
    string(APPEND problems "ordinal base is not 1\n")
endif()
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" addresses "${headers}")
list(REMOVE_DUPLICATES addresses)
list(LENGTH addresses count)
if(NOT count EQUAL 2)
    string(APPEND problems "${count} exports, not 2: ${addresses}\n")
endif()
if(NOT headers MATCHES "\\[Ordinal/Name Pointer\\] Table\n\t\\[ +0\\] GetSyntax\n\t\\[ +1\\] GetToken\n\n")
    string(APPEND problems "the names are not GetSyntax @1 and GetToken @2 (and nothing else)\n")
endif()

# Imports: the system's DLLs only.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOUPPER "${dll}" dll)
    if(NOT dll MATCHES "^(KERNEL32|USER32|MSVCRT)\\.DLL$")
        string(APPEND problems "imports ${dll}\n")
    endif()
endforeach()
if(NOT imports)
    string(APPEND problems "no import table found\n")
endif()

# Entry point: the C runtime's start-up, which then calls DllMain.
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" ignored "${headers}")
set(base "${CMAKE_MATCH_1}")
string(REGEX MATCH "AddressOfEntryPoint[ \t]+([0-9a-fA-F]+)" ignored "${headers}")
set(entry "${CMAKE_MATCH_1}")
execute_process(COMMAND ${NM} ${IMAGE} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "([0-9a-fA-F]+) T _DllMainCRTStartup@12" ignored "${symbols}")
set(startup "${CMAKE_MATCH_1}")
if(NOT base OR NOT entry OR NOT startup)
    string(APPEND problems "cannot tell the entry point (base ${base}, entry ${entry}, "
                           "DllMainCRTStartup ${startup})\n")
else()
    math(EXPR entry_address "0x${base} + 0x${entry}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR startup_address "0x${startup}" OUTPUT_FORMAT HEXADECIMAL)
    if(NOT entry_address STREQUAL startup_address)
        string(APPEND problems "the entry point ${entry_address} is not DllMainCRTStartup "
                               "(${startup_address})\n")
    endif()
endif()

if(problems)
    message(FATAL_ERROR "${IMAGE}:\n${problems}")
endif()
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(JOIN imports ", " imports)
message(STATUS "${IMAGE}: exports GetSyntax @1, GetToken @2; imports ${imports}; "
               "entry DllMainCRTStartup")
