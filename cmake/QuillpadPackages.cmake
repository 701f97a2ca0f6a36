# The short readme and the licence beside the program, the Windows installer, the
# zip and the Debian package.
#   build/README.txt, build/LICENSE           the readme and the licence (CRLF, for Notepad)
#   build/dist/Quillpad-<x.y>-setup.exe       target "installer", when makensis is found
#   build/dist/Quillpad-<x.y>-win64.zip       target "win64_zip", when zip is found;
#                                             everything in a folder Quillpad-<x.y>/
#   build/dist/quillpad_<x.y>-1_amd64.deb     target "deb", when dpkg-deb is found
# ./package builds them, checks the package and copies them to dist/.

file(STRINGS ${PROJECT_SOURCE_DIR}/res/Version.h version_lines REGEX "define QUILLPAD_VERSION_")
foreach(part MAJOR MINOR PATCH BUILD)
    string(REGEX REPLACE ".*QUILLPAD_VERSION_${part} ([0-9]+).*" "\\1" QUILLPAD_VERSION_${part} "${version_lines}")
endforeach()
set(QUILLPAD_VERSION ${QUILLPAD_VERSION_MAJOR}.${QUILLPAD_VERSION_MINOR})
set(QUILLPAD_VERSION_QUAD
    ${QUILLPAD_VERSION}.${QUILLPAD_VERSION_PATCH}.${QUILLPAD_VERSION_BUILD})

set(QUILLPAD_README ${CMAKE_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${QUILLPAD_README} @ONLY NEWLINE_STYLE CRLF)
set(QUILLPAD_LICENSE ${CMAKE_BINARY_DIR}/LICENSE)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${QUILLPAD_LICENSE} @ONLY NEWLINE_STYLE CRLF)

set(QUILLPAD_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(QUILLPAD_SETUP ${QUILLPAD_DIST_DIR}/Quillpad-${QUILLPAD_VERSION}-setup.exe)
set(QUILLPAD_ZIP ${QUILLPAD_DIST_DIR}/Quillpad-${QUILLPAD_VERSION}-win64.zip)
set(QUILLPAD_DEB ${QUILLPAD_DIST_DIR}/quillpad_${QUILLPAD_VERSION}-1_amd64.deb)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/Quillpad.nsi)
set(deb_script ${PROJECT_SOURCE_DIR}/packaging/debian/make-deb)

find_program(QUILLPAD_MAKENSIS makensis)
find_program(QUILLPAD_ZIP_TOOL zip)
find_program(QUILLPAD_DPKG_DEB dpkg-deb)

# Makes <output> in build/dist/ from the program, the readme and the licence with
# STEPS (one or more "COMMAND ..."),
# as part of every build, under the target <target>.
function(quillpad_add_package target output)
    cmake_parse_arguments(arg "" "" "STEPS;DEPENDS" ${ARGN})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLPAD_DIST_DIR}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
        ${arg_STEPS}
        DEPENDS Quillpad ${QUILLPAD_README} ${QUILLPAD_LICENSE} ${arg_DEPENDS}
        COMMENT "Making ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

if(TARGET Quillpad AND QUILLPAD_MAKENSIS)
    quillpad_add_package(installer ${QUILLPAD_SETUP} STEPS
        COMMAND ${QUILLPAD_MAKENSIS} -V2
            -DVERSION=${QUILLPAD_VERSION} -DVERSION_QUAD=${QUILLPAD_VERSION_QUAD}
            -DEXE=$<TARGET_FILE:Quillpad> -DREADME=${QUILLPAD_README}
            -DLICENSE=${QUILLPAD_LICENSE} -DICON=${QUILLPAD_APP_ICON}
            -DOUTFILE=${QUILLPAD_SETUP} ${installer_script}
        DEPENDS ${installer_script} ${QUILLPAD_APP_ICON})
else()
    message(STATUS "makensis not found: no Windows installer")
endif()

if(TARGET Quillpad AND QUILLPAD_ZIP_TOOL)
    set(zip_stage ${CMAKE_BINARY_DIR}/zip)
    set(zip_folder Quillpad-${QUILLPAD_VERSION})
    quillpad_add_package(win64_zip ${QUILLPAD_ZIP} STEPS
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/${zip_folder}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Quillpad> ${QUILLPAD_README}
            ${QUILLPAD_LICENSE} ${zip_stage}/${zip_folder}
        COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage}
            ${QUILLPAD_ZIP_TOOL} -q -r -X ${QUILLPAD_ZIP} ${zip_folder})
else()
    message(STATUS "zip not found: no zip of the program")
endif()

if(TARGET Quillpad AND QUILLPAD_DPKG_DEB)
    file(GLOB deb_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/*)
    quillpad_add_package(deb ${QUILLPAD_DEB} STEPS
        COMMAND ${CMAKE_COMMAND} -E env QP_BUILD=${CMAKE_BINARY_DIR}
            bash ${deb_script} $<TARGET_FILE:Quillpad> ${QUILLPAD_README}
            ${QUILLPAD_VERSION} ${QUILLPAD_DEB}
        DEPENDS ${deb_sources} ${QUILLPAD_HICOLOR_ICONS} ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/packaging/quillpad-launcher
            ${PROJECT_SOURCE_DIR}/packaging/quillpad.desktop
            ${PROJECT_SOURCE_DIR}/scripts/desktop.sh)
else()
    message(STATUS "dpkg-deb not found: no Debian package")
endif()
