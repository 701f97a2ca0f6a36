#pragma once
// The platform's floor for printing a file from the command line (/pt): the
// file's text laid out on the printer's pages with the printer's own font and
// the whole printable area, as the program lays out its view's text, line
// after line wrapped at white space, each page drawn and sent; no window.

// Prints file on printer through driver to port (a port that is no real port
// is a print file); 0 when every page went, else 1.
int PrintFileTo(const char* file, const char* printer, const char* driver, const char* port);
