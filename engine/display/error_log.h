// The engine's optional diagnostic log; messages are dropped while none is open.
#pragma once

#include <cstdio>

extern FILE* fp_error;

int Open_Error_File(const char* filename);
int Close_Error_File();
// printf-style; the formatted text is written verbatim. 0 when dropped.
int Write_Error(const char* string, ...) __attribute__((format(printf, 1, 2)));
