# The short readme beside the program, the Windows installer and the zip.
#   build/README.txt                          the readme (CRLF, for Notepad)
#   build/dist/Quillpad-<x.y>-setup.exe       target "installer", when makensis is found
#   build/dist/Quillpad-<x.y>-win64.zip       target "win64_zip", when zip is found
# ./package builds both and copies them to dist/.

file(STRINGS ${PROJECT_SOURCE_DIR}/res/Version.h version_lines REGEX "define QUILLPAD_VERSION_")
foreach(part MAJOR MINOR PATCH BUILD)
    string(REGEX REPLACE ".*QUILLPAD_VERSION_${part} ([0-9]+).*" "\\1" QUILLPAD_VERSION_${part} "${version_lines}")
endforeach()
set(QUILLPAD_VERSION ${QUILLPAD_VERSION_MAJOR}.${QUILLPAD_VERSION_MINOR})
set(QUILLPAD_VERSION_QUAD
    ${QUILLPAD_VERSION}.${QUILLPAD_VERSION_PATCH}.${QUILLPAD_VERSION_BUILD})

set(QUILLPAD_README ${CMAKE_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${QUILLPAD_README} @ONLY NEWLINE_STYLE CRLF)

set(QUILLPAD_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(QUILLPAD_SETUP ${QUILLPAD_DIST_DIR}/Quillpad-${QUILLPAD_VERSION}-setup.exe)
set(QUILLPAD_ZIP ${QUILLPAD_DIST_DIR}/Quillpad-${QUILLPAD_VERSION}-win64.zip)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/Quillpad.nsi)

find_program(QUILLPAD_MAKENSIS makensis)
find_program(QUILLPAD_ZIP_TOOL zip)

# Makes <output> in build/dist/ from the program and the readme with COMMAND,
# as part of every build, under the target <target>.
function(quillpad_add_package target output)
    cmake_parse_arguments(arg "" "" "COMMAND;DEPENDS" ${ARGN})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLPAD_DIST_DIR}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
        COMMAND ${arg_COMMAND}
        DEPENDS Quillpad ${QUILLPAD_README} ${arg_DEPENDS}
        COMMENT "Making ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

if(TARGET Quillpad AND QUILLPAD_MAKENSIS)
    quillpad_add_package(installer ${QUILLPAD_SETUP}
        COMMAND ${QUILLPAD_MAKENSIS} -V2
            -DVERSION=${QUILLPAD_VERSION} -DVERSION_QUAD=${QUILLPAD_VERSION_QUAD}
            -DEXE=$<TARGET_FILE:Quillpad> -DREADME=${QUILLPAD_README}
            -DOUTFILE=${QUILLPAD_SETUP} ${installer_script}
        DEPENDS ${installer_script})
else()
    message(STATUS "makensis not found: no Windows installer")
endif()

if(TARGET Quillpad AND QUILLPAD_ZIP_TOOL)
    quillpad_add_package(win64_zip ${QUILLPAD_ZIP}
        COMMAND ${QUILLPAD_ZIP_TOOL} -q -j -X ${QUILLPAD_ZIP} $<TARGET_FILE:Quillpad> ${QUILLPAD_README})
else()
    message(STATUS "zip not found: no zip of the program")
endif()
