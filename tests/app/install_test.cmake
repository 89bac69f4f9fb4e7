# Installs the build into a fresh prefix, stripped as the README says, and
# checks what a desktop needs: the executable (it runs, names its version,
# carries no symbol table and writes a project) and the window program it
# starts, the menu entry (which desktop-file-validate accepts, which names
# the icon and opens a settings file), the settings file's MIME type, and
# the icon as SVG and as 16 x 16 and 48 x 48 PNG.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DSETTINGS=... -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(exe "${PREFIX}/bin/trelvo-wizard")
set(desktop "${PREFIX}/share/applications/trelvo-wizard.desktop")
set(icons "${PREFIX}/share/icons/hicolor")
set(mime "${PREFIX}/share/mime/packages/trelvo-wizard.xml")
foreach(file "${exe}" "${desktop}" "${mime}" "${icons}/scalable/apps/trelvo-wizard.svg"
             "${icons}/16x16/apps/trelvo-wizard.png" "${icons}/48x48/apps/trelvo-wizard.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The window is a program of its own that the command starts: the command
# finds it where it was installed (without it, it names that place).
set(window "${PREFIX}/libexec/trelvo-wizard/trelvo-wizard-window")
if(NOT EXISTS "${window}")
  message(FATAL_ERROR "not installed: ${window}")
endif()
file(RENAME "${window}" "${window}.away")
execute_process(COMMAND "${exe}" --settings nothing.trelvo ERROR_VARIABLE said RESULT_VARIABLE result)
file(RENAME "${window}.away" "${window}")
string(REGEX MATCH "\\(([^)]*)\\)" place "${said}")
if(result EQUAL 0 OR NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "without its window program the command says \"${said}\" (status ${result})")
endif()
get_filename_component(place "${CMAKE_MATCH_1}" REALPATH)
get_filename_component(expected "${window}" REALPATH)
if(NOT place STREQUAL expected)
  message(FATAL_ERROR "the command looks for its window program at ${place}, installed at ${expected}")
endif()

execute_process(COMMAND "${exe}" --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "trelvo-wizard ${VERSION}\n")
  message(FATAL_ERROR "the installed program says \"${version}\" (status ${result})")
endif()

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is not installed (tools/install-deps.sh installs desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATE}" "${desktop}" RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()
file(STRINGS "${desktop}" entry)
foreach(line "Icon=trelvo-wizard" "Exec=trelvo-wizard --settings %f" "Categories=Development;Electronics;"
             "MimeType=application/x-trelvo-settings;")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the menu entry lacks \"${line}\"")
  endif()
endforeach()

file(READ "${mime}" types)
if(NOT types MATCHES "type=\"application/x-trelvo-settings\"" OR NOT types MATCHES "<glob pattern=\"\\*\\.trelvo\"/>")
  message(FATAL_ERROR "the MIME file does not give *.trelvo the type application/x-trelvo-settings")
endif()
find_program(XMLLINT xmllint)
if(XMLLINT)
  execute_process(COMMAND "${XMLLINT}" --noout "${mime}" RESULT_VARIABLE result ERROR_VARIABLE said)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the MIME file is not XML: ${said}")
  endif()
endif()

# Stripped: no symbol table in the installed programs.
foreach(program "${exe}" "${window}")
  execute_process(COMMAND readelf -S "${program}" OUTPUT_VARIABLE sections RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR sections MATCHES "\\.symtab")
    message(FATAL_ERROR "the installed ${program} is not stripped")
  endif()
endforeach()

# The installed program writes a project from a settings file, from its
# prefix as from the build folder.
set(work "${PREFIX}/work")
file(MAKE_DIRECTORY "${work}/out" "${work}/again")
# Started where there is no "template" folder, it keeps its templates in
# the user's data folder, and says where.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${PREFIX}/data"
                        "${exe}" generate --settings "${SETTINGS}" --output out/demo.dsp
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT EXISTS "${work}/out/demo/demo.c")
  message(FATAL_ERROR "the installed program's generate failed (status ${result}): ${said}")
endif()
set(data_templates "${PREFIX}/data/trelvo-wizard/template")
if(NOT EXISTS "${data_templates}/WIZPROJ.INF" OR EXISTS "${work}/template" OR NOT said MATCHES "${data_templates}")
  message(FATAL_ERROR "the installed program did not keep its templates in ${data_templates}: ${said}")
endif()
# A "template" folder in the current folder keeps winning.
file(RENAME "${data_templates}" "${work}/template")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${PREFIX}/data"
                        "${exe}" generate --settings "${SETTINGS}" --output again/demo.dsp
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE result ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR EXISTS "${data_templates}")
  message(FATAL_ERROR "with a template folder where it starts, the installed program looked elsewhere: ${said}")
endif()

# The PNG header holds width and height as 32-bit big-endian numbers.
foreach(size 16 48)
  file(READ "${icons}/${size}x${size}/apps/trelvo-wizard.png" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dimensions)
  string(SUBSTRING "${dimensions}" 0 8 w)
  string(SUBSTRING "${dimensions}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w} x ${h}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
