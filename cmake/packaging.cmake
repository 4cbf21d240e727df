# Installing and the Debian package: the game and the runner in games/, the
# assets under share/chromalane/ (where bin/../share and games/../share both
# find them, see paths.cpp), the menu entry, the icon, the AppStream
# metadata, the manual pages, the copyright file and the changelog. Included
# by CMakeLists.txt in a build that makes its own assets.
include(GNUInstallDirs)
set(CL_LINUX ${CMAKE_SOURCE_DIR}/packaging/linux)
set(CL_APP_ID com.lanternworks.chromalane)
# Where the studio publishes docs/screenshots/, for the software centres (the
# metadata must name its screenshots by a web address).
set(CL_SCREENSHOTS_URL "https://lanternworks.invalid/chromalane/screenshots" CACHE STRING
  "Web address of the published docs/screenshots/ folder, named in the AppStream metadata")
# cpack installs what the package holds; it builds the targets of the
# package (make package), not everything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# ---- the releases, from the changelog ----------------------------------------
# Its newest entry must be the project's version: the changelog is the
# history, the version is set once, in project(), and they must agree.
# (Its semicolons stand aside as @SEMICOLON@ meanwhile, so that no line is
# taken for a CMake list.)
file(READ ${CL_LINUX}/changelog cl_changelog)
string(REPLACE ";" "@SEMICOLON@" cl_changelog "${cl_changelog}")
string(REPLACE "\n" ";" cl_changelog "${cl_changelog}")
set(CL_RELEASES "")
set(cl_version "")
set(cl_items "")
set(cl_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
function(cl_xml_escape var text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
foreach(line IN LISTS cl_changelog)
  if(line MATCHES "^chromalane \\(([^)]+)\\) ")
    set(cl_version ${CMAKE_MATCH_1})
    if(NOT CL_NEWEST_RELEASE)
      set(CL_NEWEST_RELEASE ${cl_version})
    endif()
    set(cl_items "")
  elseif(line MATCHES "^  \\* (.*)$")
    cl_xml_escape(item "${CMAKE_MATCH_1}")
    list(APPEND cl_items "${item}")
  elseif(line MATCHES "^    (.*)$" AND cl_items)
    cl_xml_escape(more "${CMAKE_MATCH_1}")
    list(POP_BACK cl_items item)
    list(APPEND cl_items "${item} ${more}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(day ${CMAKE_MATCH_1})
    list(FIND cl_months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    set(year ${CMAKE_MATCH_3})
    if(day LESS 10)
      set(day 0${day})
    endif()
    if(month LESS 10)
      set(month 0${month})
    endif()
    if(NOT CL_RELEASE_DATE)
      set(CL_RELEASE_DATE ${year}-${month}-${day})
    endif()
    string(APPEND CL_RELEASES "    <release version=\"${cl_version}\" date=\"${year}-${month}-${day}\">\n"
      "      <description>\n        <ul>\n")
    foreach(item IN LISTS cl_items)
      string(APPEND CL_RELEASES "          <li>${item}</li>\n")
    endforeach()
    string(APPEND CL_RELEASES "        </ul>\n      </description>\n    </release>\n")
  endif()
endforeach()
string(REPLACE "@SEMICOLON@" ";" CL_RELEASES "${CL_RELEASES}")
if(NOT CL_NEWEST_RELEASE STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/linux/changelog's newest entry is '${CL_NEWEST_RELEASE}', the project is "
    "${PROJECT_VERSION}: give the release its entry there")
endif()
# The manual pages carry the release's date, not the day they were made.
execute_process(COMMAND date -u -d "${CL_RELEASE_DATE}" +%s OUTPUT_VARIABLE CL_RELEASE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE)

# ---- the AppStream metadata --------------------------------------------------
# The screenshots shown in software centres, each with its caption.
set(CL_SHOWN
  "menu.png|The menu"
  "lane-wave-08.png|The lane at wave 8"
  "lane-wave-37.png|The lane at wave 37, its blocks in skins"
  "paused.png|The paused game"
  "store-for-sale.png|The skin store, a skin for sale"
  "tally.png|The score tally")
set(CL_SCREENSHOTS "")
set(kind default)
foreach(shot IN LISTS CL_SHOWN)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 file)
  list(GET shot 1 caption)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/docs/screenshots/${file})
    message(FATAL_ERROR "the AppStream metadata shows docs/screenshots/${file}, which is missing")
  endif()
  string(APPEND CL_SCREENSHOTS "    <screenshot type=\"${kind}\">\n"
    "      <caption>${caption}</caption>\n"
    "      <image type=\"source\" width=\"1080\" height=\"1920\">${CL_SCREENSHOTS_URL}/${file}</image>\n"
    "    </screenshot>\n")
  set(kind extra)
endforeach()
set(CL_METAINFO ${CMAKE_BINARY_DIR}/packaging/${CL_APP_ID}.metainfo.xml)
configure_file(${CL_LINUX}/chromalane.metainfo.xml.in ${CL_METAINFO} @ONLY)

# ---- the manual pages and the changelog ----------------------------------------
# Made from each program's --help and --version (help2man), so they list
# every option the program says it takes; the rest of each page is in its
# .h2m file.
set(CL_DOCS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9n -c ${CL_LINUX}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CL_LINUX}/changelog COMMENT "Compressing the changelog")
find_program(CL_HELP2MAN help2man)
# (Not from a sanitizer build's programs, whose exit the leak checker may fail.)
if(CL_HELP2MAN AND NOT CL_SANITIZE)
  foreach(prog chromalane chromalane-sim)
    set(page ${CMAKE_BINARY_DIR}/packaging/${prog}.6)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CL_RELEASE_EPOCH}
        ${CL_HELP2MAN} --no-info --section=6 --include=${CL_LINUX}/${prog}.h2m --output=${page} $<TARGET_FILE:${prog}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${prog} ${CL_LINUX}/${prog}.h2m COMMENT "Writing the manual page of ${prog}")
    list(APPEND CL_DOCS ${page}.gz)
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/chromalane.6.gz ${CMAKE_BINARY_DIR}/packaging/chromalane-sim.6.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
elseif(NOT CL_SANITIZE)
  message(STATUS "No help2man: the install has no manual pages (scripts/setup installs it)")
endif()
add_custom_target(package_docs ALL DEPENDS ${CL_DOCS})

# ---- what is installed ---------------------------------------------------------
install(TARGETS chromalane chromalane-sim RUNTIME DESTINATION games)
# The installed programs are stripped, as Debian's helpers strip them; their
# debug symbols are kept apart, in package/debug/ of the build folder, laid
# out as gdb looks for them by build ID (copy its usr/ over /usr to debug
# the installed game); those of the last install only.
set(CL_DEBUG_DIR ${CMAKE_BINARY_DIR}/package/debug/usr/lib/debug/.build-id)
install(CODE "
  file(REMOVE_RECURSE \"${CL_DEBUG_DIR}\")
  foreach(prog chromalane chromalane-sim)
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/\${prog}\")
    execute_process(COMMAND ${CMAKE_READELF} -n \${bin} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES \"Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)\")
      message(FATAL_ERROR \"\${bin} has no build ID\")
    endif()
    set(debug \"${CL_DEBUG_DIR}/\${CMAKE_MATCH_1}/\${CMAKE_MATCH_2}.debug\")
    message(STATUS \"Stripping: \${bin} (its debug symbols: \${debug})\")
    file(MAKE_DIRECTORY \"${CL_DEBUG_DIR}/\${CMAKE_MATCH_1}\")
    execute_process(COMMAND ${CMAKE_OBJCOPY} --only-keep-debug --compress-debug-sections \${bin} \${debug}
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note \${bin}
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")
# The fonts are the font packages' own files (a link to each), the rest of
# the assets as the build made them.
install(DIRECTORY ${CL_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/chromalane/assets
  PATTERN "*.stamp" EXCLUDE PATTERN "fonts" EXCLUDE)
# The links are relative within /usr, as Debian's rules ask, and computed
# for the prefix at install time (cpack installs under /usr).
install(CODE "
  set(fonts \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/chromalane/assets/fonts\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
  foreach(font ${CL_FONT_SOURCES})
    get_filename_component(name \${font} NAME)
    file(RELATIVE_PATH target \"\${fonts}\" \"\${font}\")
    message(STATUS \"Linking: \$ENV{DESTDIR}\${fonts}/\${name} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/\${name}\" SYMBOLIC)
  endforeach()")
# The menu entry starts the game by its full path: /usr/games is not on
# every session's PATH (root's, for one).
install(CODE "
  file(READ \"${CL_LINUX}/chromalane.desktop\" entry)
  string(REPLACE \"Exec=chromalane\" \"Exec=\${CMAKE_INSTALL_PREFIX}/games/chromalane\" entry \"\${entry}\")
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  message(STATUS \"Installing: \${dir}/chromalane.desktop\")
  file(MAKE_DIRECTORY \"\${dir}\")
  file(WRITE \"\${dir}/chromalane.desktop\" \"\${entry}\")")
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CL_LINUX}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chromalane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lantern Works")
set(CPACK_PACKAGE_CONTACT "Lantern Works <games@lanternworks.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game of colour matching")
set(CPACK_PACKAGE_DESCRIPTION "Blocks in red, green and blue fall one behind another down the centre
lane; three shoot buttons at the bottom fire bullets of their colour straight
up. A bullet that meets a block of its own colour destroys it for 10 points;
a bullet of another colour costs 10 points and a life, and a block that
reaches the bottom costs a life. Waves grow longer and faster and give the
blocks tricks. The score tally pays for skins in the store.
.
Played with the mouse, the keys or a game pad. The package also holds
chromalane-sim, which runs the game headless from an input script and
writes its state, pictures and sound.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY chromalane)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries, read from the binaries by dpkg-shlibdeps, and the
# fonts' packages, whose files the assets link to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-bebas-neue, fonts-league-spartan")
# The save dialog of Print Screen (or kdialog); without one, screenshots go to the pictures folder.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS zenity)
# Files and folders as Debian wants them, whatever the build's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
