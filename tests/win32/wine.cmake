# Running the Windows test programs. Cross-built, they run under the emulator
# (Wine) in a Wine prefix of their own inside the build folder, set up once by
# the wine_prefix fixture before any of them starts: Wine's first start builds
# the prefix, which takes a while and must not happen in several tests at once.
# They run without a display: a message box then returns at once, so a test
# that makes the module refuse its load never waits for a click.
set(GENSYN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix of the tests")

set(GENSYN_WINE_ENVIRONMENT
    WINEPREFIX=${GENSYN_WINEPREFIX}
    WINEARCH=win32
    WINEDEBUG=-all
    # No .NET (Mono) and no HTML engine (Gecko): nothing asks to install them.
    # No menu builder: no menu entries, file types or desktop links, so that
    # nothing of the tests reaches the home folder.
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
    # English locale: code page 1252, the module's ANSI character set.
    LC_ALL=C)
# For the tests of every folder, the tool's included.
set_property(GLOBAL PROPERTY GENSYN_WINE_ENVIRONMENT "${GENSYN_WINE_ENVIRONMENT}")

if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot -i)
    set_tests_properties(wine_prefix PROPERTIES
        FIXTURES_SETUP wine_prefix
        TIMEOUT 300
        ENVIRONMENT "${GENSYN_WINE_ENVIRONMENT}"
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
endif()

# add_test() for a Windows program: under Wine, in the tests' prefix, after the
# fixture, without a display, and never longer than TIMEOUT seconds (120).
function(gensyn_add_windows_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
        get_property(environment GLOBAL PROPERTY GENSYN_WINE_ENVIRONMENT)
        set_tests_properties(${arg_NAME} PROPERTIES
            FIXTURES_REQUIRED wine_prefix
            ENVIRONMENT "${environment}"
            ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
    endif()
endfunction()
