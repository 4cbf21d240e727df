# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which std::thread needs). CL_WIN_PREFIX is where scripts/windows-build put
# the Windows builds of the game's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CL_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${CL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CL_MINGW} $ENV{CL_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes go into each program and DLL, so only the thread
# library's DLL has to be shipped beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
