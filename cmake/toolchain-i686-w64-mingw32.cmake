# Cross build of the 32-bit Windows module with MinGW-w64 (Debian package
# g++-mingw-w64-i686); the tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(GENSYN_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Target triplet of the MinGW-w64 tools")

# The compilers of the POSIX thread model: GoogleTest needs std::mutex, which
# the win32 thread model of GCC 12 lacks. (The module uses no threads; its
# runtime is linked in statically either way.)
set(CMAKE_C_COMPILER ${GENSYN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GENSYN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GENSYN_MINGW_PREFIX}-windres)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${GENSYN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
