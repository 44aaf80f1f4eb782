// The optional diagnostic log. Messages are formatted into a fixed buffer
// and written as plain text, so a percent sign in a value stays a percent.
#include "engine/display/error_log.h"

#include <cstdarg>

FILE* fp_error = nullptr;

int Open_Error_File(const char* filename) {
  FILE* fp_temp = fopen(filename, "w");
  if (!fp_temp) return 0;
  // The old log gets its closing line before the new one takes over.
  if (fp_error) Close_Error_File();
  fp_error = fp_temp;
  Write_Error("\nOpening Error Output File (%s):\n", filename);
  return 1;
}

int Close_Error_File() {
  if (!fp_error) return 0;
  Write_Error("\nClosing Error Output File.");
  fclose(fp_error);
  fp_error = nullptr;
  return 1;
}

int Write_Error(const char* string, ...) {
  if (!string || !fp_error) return 0;
  // 79 characters and the terminator; longer messages are cut.
  char buffer[80];
  va_list arglist;
  va_start(arglist, string);
  vsnprintf(buffer, sizeof(buffer), string, arglist);
  va_end(arglist);
  fputs(buffer, fp_error);
  return 1;
}
