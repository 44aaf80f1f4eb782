// The best score of each skill level, kept between runs in a small text file:
// four decimal lines, each ended by CR LF whatever the platform.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/state.h"

namespace {

enum { FIELD_CAPACITY = 20, READ_LIMIT = 80 };

void Clear_Highscores() {
  for (int i = 0; i < 4; i++) highscore[i] = 0;
}

// Decimal text as the C library's atol reads it (leading white space, an
// optional sign, digits up to the first other character, 0 without digits),
// except that a value beyond the 32-bit range saturates at INT_MAX or INT_MIN
// instead of being undefined: a long run of digits never turns negative.
int Read_Decimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  int negative = 0;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long magnitude = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; p++) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;  // stays far below the 64-bit range
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Writes all of text to fd; 0 when any part of it could not be written.
int Write_All(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
  return 1;
}

}  // namespace

int Load_Highscores_From_File(const char* filename) {
  FILE* file = filename ? std::fopen(filename, "rb") : nullptr;
  if (!file) {
    Clear_Highscores();
    return 0;
  }
  size_t length = std::fread(buffer, 1, READ_LIMIT, file);
  std::fclose(file);

  size_t p = 0;
  for (int i = 0; i < 4; i++) {
    char buffer2[FIELD_CAPACITY];
    int k = 0;
    // The first byte of a field is taken before any test, so a line end or a
    // 0xFF that closed the previous field opens this one.
    while (p < length) {
      buffer2[k++] = buffer[p++];
      if (k == FIELD_CAPACITY) {
        Clear_Highscores();
        return 0;
      }
      if (p < length) {
        unsigned char next = static_cast<unsigned char>(buffer[p]);
        if (next == 0xFF) break;  // stays in place
        if (next == 0x0D) {
          p += 2;  // CR and the byte after it
          break;
        }
      }
    }
    buffer2[k] = '\0';
    highscore[i] = Read_Decimal(buffer2);
  }
  return 1;
}

// The text is written beside the old file and renamed over it, so a crash or
// a full disk while saving leaves the previous scores as they were.
int Save_Highscores_To_File(const char* filename) {
  if (!filename) return 0;
  int length = 0;
  for (int i = 0; i < 4; i++)
    length += std::snprintf(buffer + length, sizeof buffer - length, "%d\r\n", highscore[i]);

  const std::string temporary = std::string(filename) + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  int written = Write_All(fd, buffer, static_cast<size_t>(length));
  if (written && fsync(fd) != 0) written = 0;
  if (close(fd) != 0) written = 0;
  if (!written || std::rename(temporary.c_str(), filename) != 0) {
    unlink(temporary.c_str());
    return 0;
  }
  return 1;
}
