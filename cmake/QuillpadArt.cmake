# The art, rendered from res/art/*.svg by tools/render_art.py with rsvg-convert into
# build/art/ (the scripts install both tools):
#   QUILLPAD_APP_ICON        the application icon, also the installer's
#   QUILLPAD_DOCUMENT_ICON   the icon of text documents
#   QUILLPAD_HICOLOR_ICONS   art/quillpad-<n>.png for the Linux hicolor theme
#   QUILLPAD_ART_FILES       every rendered file; target quillpad_art makes them
# The resource script names them as "art/<file>" under the build tree.

find_program(QUILLPAD_PYTHON python3 REQUIRED)
find_program(QUILLPAD_RSVG_CONVERT rsvg-convert REQUIRED)

set(QUILLPAD_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(QUILLPAD_APP_ICON ${QUILLPAD_ART_DIR}/Quillpad.ico)
set(QUILLPAD_DOCUMENT_ICON ${QUILLPAD_ART_DIR}/Document.ico)
set(QUILLPAD_HICOLOR_ICONS)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND QUILLPAD_HICOLOR_ICONS ${QUILLPAD_ART_DIR}/quillpad-${size}.png)
endforeach()
set(QUILLPAD_ART_FILES ${QUILLPAD_APP_ICON} ${QUILLPAD_DOCUMENT_ICON}
    ${QUILLPAD_ART_DIR}/Magnifier.cur ${QUILLPAD_HICOLOR_ICONS})
foreach(size 16 20 24 32)
    list(APPEND QUILLPAD_ART_FILES ${QUILLPAD_ART_DIR}/Toolbar-${size}.bmp)
endforeach()

file(GLOB_RECURSE art_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/art/*.svg)
get_filename_component(rsvg_dir ${QUILLPAD_RSVG_CONVERT} DIRECTORY)
add_custom_command(OUTPUT ${QUILLPAD_ART_FILES}
    COMMAND ${CMAKE_COMMAND} -E env "PATH=${rsvg_dir}:$ENV{PATH}"
        ${QUILLPAD_PYTHON} ${PROJECT_SOURCE_DIR}/tools/render_art.py ${QUILLPAD_ART_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/render_art.py ${art_sources}
    COMMENT "Rendering the art"
    VERBATIM)
add_custom_target(quillpad_art DEPENDS ${QUILLPAD_ART_FILES})
