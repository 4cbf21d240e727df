# The browser build with Debian's Emscripten: its own toolchain file, the
# game's libraries from CL_WEB_PREFIX (where scripts/web-build put their
# browser builds; no Emscripten port, which would be downloaded), and C++
# exceptions caught as on the desktop (Emscripten leaves them off unless
# asked: a throw would end the game where the desktop reports it).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE CL_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
include(${CL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{CL_WEB_PREFIX})
  set(CL_WEB_PREFIX $ENV{CL_WEB_PREFIX} CACHE PATH "The browser builds of the game's libraries" FORCE)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CL_WEB_PREFIX})

set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
