# The layer table of docs/ARCHITECTURE.md and the layout in README.md list
# the layers of layers.cmake, each once, in its order. Run with
# -DROOT=<the project's folder>.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(problems "")

function(check what found)
  if(NOT "${found}" STREQUAL "${order}")
    string(REPLACE ";" " " want "${order}")
    string(REPLACE ";" " " got "${found}")
    set(problems "${problems}  ${what} lists: ${got}\n  layers.cmake has: ${want}\n" PARENT_SCOPE)
  endif()
endfunction()

# The table's rows: | `folder/` | or | `platform/` (its headers) |; a row for
# a file within a folder (`platform/sdl/pixels.*`) names no layer.
file(STRINGS ${ROOT}/docs/ARCHITECTURE.md rows REGEX "^\\| `[a-z_/]+/`")
set(table "")
foreach(row ${rows})
  string(REGEX REPLACE "^\\| `([a-z_/]+)/`.*" "\\1" folder "${row}")
  list(APPEND table ${folder})
endforeach()
check("docs/ARCHITECTURE.md's layer table" "${table}")

# The layout's lines for src/: "src/<folder>/   what it holds".
file(STRINGS ${ROOT}/README.md lines REGEX "^src/[a-z_/]+/ ")
set(layout "")
foreach(line ${lines})
  string(REGEX REPLACE "^src/([a-z_/]+)/ .*" "\\1" folder "${line}")
  list(APPEND layout ${folder})
endforeach()
check("README.md's layout" "${layout}")

if(problems)
  message(FATAL_ERROR "The layers are listed out of order:\n${problems}")
endif()
message(STATUS "docs follow the ${CMAKE_CURRENT_LIST_DIR}/layers.cmake order")
