# warnings.cmake - the compiler warnings every target of the project uses.
#
# Include it once from the top-level CMakeLists.txt, then call
# project_warnings(TARGET) for each target.

#[=======================================================================[.rst:
warnings
--------

The flags are the ones the project's style guide asks for.
#]=======================================================================]

include_guard(GLOBAL)

option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

#[[
  The lists are kept per compiler; a flag that a compiler does not know
  would break its build, so nothing is shared between them.
]]
set(GCC_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wnull-dereference)
set(CLANG_WARNINGS ${GCC_WARNINGS} -Wno-unknown-warning-option)
set(MSVC_WARNINGS /W4 /permissive-)

function(project_warnings target)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "project_warnings: no target named ${target}")
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
        set(flags ${MSVC_WARNINGS})
        if(WARNINGS_AS_ERRORS)
            list(APPEND flags /WX)
        endif()
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(flags ${CLANG_WARNINGS})
    else()
        set(flags ${GCC_WARNINGS})
    endif()
    if(WARNINGS_AS_ERRORS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
        list(APPEND flags -Werror)
    endif()
    target_compile_options(${target} PRIVATE ${flags}) # only the target itself
endfunction()

foreach(tool IN ITEMS clang-tidy cppcheck)
    find_program(${tool}_PATH ${tool})
    if(${tool}_PATH)
        message(STATUS "found ${tool}: ${${tool}_PATH}")
    endif()
endforeach()
