#ifndef QUILLPAD_RES_VERSION_H
#define QUILLPAD_RES_VERSION_H
/* The program's version, read by the resource script, the build and the
   packages. The About box shows the first two numbers. */

#define QUILLPAD_VERSION_MAJOR 2
#define QUILLPAD_VERSION_MINOR 0
#define QUILLPAD_VERSION_PATCH 0
#define QUILLPAD_VERSION_BUILD 0
#define QUILLPAD_VERSION_TEXT  "2.0.0.0"

#endif
