// The engine's optional diagnostic log; messages are dropped while none is open.
#pragma once

#include <cstdio>

extern FILE* fp_error;  // the open log, or null

// Creates (truncates) the log file and writes its opening line; an open log
// is closed first. 1; 0 when the file cannot be created (the old log stays).
int Open_Error_File(const char* filename);
// Writes the closing line and closes the log. 1; 0 when none is open.
int Close_Error_File();
// printf-style; the formatted text, cut to 79 characters, is written
// verbatim. 1 when written; 0 when dropped (no log, or a null format).
int Write_Error(const char* string, ...) __attribute__((format(printf, 1, 2)));
