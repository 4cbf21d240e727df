# Checks the layering of src/ from the includes themselves: the folders, the
# order in which they may include one another, and that no two folders
# include each other. Run with -DSRC=<src folder>.
#
# A layer is a top-level folder of src/, except that platform/ is split into
# its parts (runtime, the service interfaces, each backend). The list runs
# from the bottom up; a layer may include only the layers listed before it.
set(order
  assets
  platform/runtime
  platform
  platform/headless
  platform/files
  platform/asset_files
  platform/sdl
  platform/sounds
  platform/sdl_audio
  platform/openal
  platform/audio_backends
  core
  effects
  audio
  text
  gameplay
  screens
  gameover
  control
  runner
  main)
# Layers that may not include each other although they come in this order:
# backends know nothing of the game, and the sound needs nothing of the
# window.
set(apart
  "platform/headless:core" "platform/files:core" "platform/asset_files:core" "platform/sdl:core" "platform/sounds:core"
  "platform/sdl_audio:core" "platform/openal:core" "platform/audio_backends:core"
  "platform/asset_files:platform/headless" "platform/sdl:platform/headless" "platform/sounds:platform/headless" "platform/sdl_audio:platform/headless"
  "platform/openal:platform/headless" "platform/sdl_audio:platform/openal"
  "platform/sounds:platform/sdl" "platform/sdl_audio:platform/sdl" "platform/openal:platform/sdl")

function(layer_of path out)
  string(REGEX MATCH "^platform/[^/]+/" sub "${path}")
  if(sub)
    string(REGEX REPLACE "/$" "" sub "${sub}")
    set(${out} ${sub} PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${path}")
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.hpp)
set(problems "")
set(edges "")
foreach(f ${files})
  layer_of(${f} from)
  list(FIND order ${from} from_rank)
  if(from_rank LESS 0)
    string(APPEND problems "  ${f}: the folder ${from} is not in the list of layers\n")
    continue()
  endif()
  file(STRINGS ${SRC}/${f} lines REGEX "^#include \"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
    layer_of(${inc} to)
    if(to STREQUAL from)
      continue()
    endif()
    list(APPEND edges "${from}>${to}")
    list(FIND order ${to} to_rank)
    if(to_rank LESS 0 OR NOT to_rank LESS from_rank)
      string(APPEND problems "  ${f} (${from}) includes ${inc} (${to}), a layer above it\n")
    endif()
    foreach(pair ${apart})
      string(REPLACE ":" ";" pair "${pair}")
      list(GET pair 0 a)
      list(GET pair 1 b)
      if((from STREQUAL a AND to STREQUAL b) OR (from STREQUAL b AND to STREQUAL a))
        string(APPEND problems "  ${f} (${from}) includes ${inc} (${to}); they must stay apart\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Two folders that include each other, whatever the list says.
list(REMOVE_DUPLICATES edges)
foreach(e ${edges})
  string(REPLACE ">" ";" pair "${e}")
  list(GET pair 0 a)
  list(GET pair 1 b)
  list(FIND edges "${b}>${a}" back)
  if(back GREATER_EQUAL 0 AND a STRLESS b)
    string(APPEND problems "  ${a} and ${b} include each other\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "the layers of src/ are broken:\n${problems}")
endif()
list(LENGTH files n)
list(LENGTH edges m)
message(STATUS "layers hold: ${n} files, ${m} links between folders, all downward")
