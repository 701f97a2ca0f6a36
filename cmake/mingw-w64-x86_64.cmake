# Cross-compiles for 64-bit Windows with mingw-w64 and runs the results under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLPAD_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLPAD_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLPAD_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLPAD_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLPAD_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wrapper refuses to run without a prefix of our own, so nothing lands in ~/.wine.
get_filename_component(QUILLPAD_WINE_EXEC ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLPAD_WINE_EXEC})
