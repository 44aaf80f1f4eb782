// The best score of each skill level, kept between runs in a small text file:
// four decimal lines, each ended by CR LF whatever the platform. Several
// games may share the file (two at once, or a scores folder shared by its
// players): a save merges under the file's lock, keeping the higher score of
// each skill level this run changed, so no game replaces another's best.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/state.h"
#include "platform/files.h"

namespace {

// A file far longer than the 52 bytes the game writes is not its scores.
enum { FIELD_CAPACITY = 20, READ_LIMIT = 80, MAX_FILE_BYTES = 4096 };

enum { STORED_READ, STORED_MISSING, STORED_UNUSABLE, STORED_SPECIAL, STORED_UNREADABLE };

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

// The four fields of the first `length` bytes of `buffer` into scores; 0
// (and four zeros) when a field reaches 20 bytes.
int Parse_Scores(size_t length, int* scores) {
  size_t p = 0;
  for (int i = 0; i < 4; i++) {
    char buffer2[FIELD_CAPACITY];
    int k = 0;
    // The first byte of a field is taken before any test, so a line end or a
    // 0xFF that closed the previous field opens this one.
    while (p < length) {
      buffer2[k++] = buffer[p++];
      if (k == FIELD_CAPACITY) {
        for (int j = 0; j < 4; j++) scores[j] = 0;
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
    scores[i] = Read_Decimal(buffer2);
  }
  return 1;
}

// What the file at `path` holds, its first 80 bytes parsed through `buffer`;
// scores are all zero unless STORED_READ. errno says why for the failures.
int Read_Stored(const char* path, int* scores) {
  for (int i = 0; i < 4; i++) scores[i] = 0;
  static char text[MAX_FILE_BYTES];
  size_t length = 0;
  const int read = File_Read_Small(path, text, sizeof text, &length);
  if (read == FILE_ERR_MISSING) return STORED_MISSING;
  if (read == FILE_ERR_NOT_REGULAR) return STORED_SPECIAL;
  if (read == FILE_ERR_TOO_LARGE) return STORED_UNUSABLE;
  if (read != FILE_OK) return STORED_UNREADABLE;
  // The fields are read from the first 80 bytes only.
  if (length > READ_LIMIT) length = READ_LIMIT;
  std::memcpy(buffer, text, length);
  return Parse_Scores(length, scores) ? STORED_READ : STORED_UNUSABLE;
}

// Set by the load when the file is there but must not be replaced: the run's
// scores would overwrite bests that could not be read, or a file the player
// made read-only, or the file cannot be made at all. The load has said so on
// stderr, at start rather than when the best is already made.
int saving_blocked;
// The scores as the file held them at the last load or save: a skill level
// whose best differs from it is one this run changed.
int known[4];
char known_file[FILE_PATH_CAPACITY];  // the file they are of

void Know(const char* filename, const int* scores) {
  for (int i = 0; i < 4; i++) known[i] = scores[i];
  std::snprintf(known_file, sizeof known_file, "%s", filename);
}

void Block_Saving(const char* filename, const char* why, const char* reason) {
  saving_blocked = 1;
  std::fprintf(stderr, "Vortrel: %s %s%s%s%s; the best scores of this run will not be saved\n", filename, why,
               reason ? " (" : "", reason ? reason : "", reason ? ")" : "");
  std::fflush(stderr);
}

// One line on stderr for a save that did not happen; the old file is intact.
int Save_Failed(const char* filename, const char* target, const char* reason) {
  if (!target[0] || std::strcmp(filename, target) == 0)
    std::fprintf(stderr, "Vortrel: the best scores were not saved to %s: %s\n", filename, reason);
  else
    std::fprintf(stderr, "Vortrel: the best scores were not saved to %s (%s): %s\n", filename, target,
                 reason);
  std::fflush(stderr);
  return 0;
}

}  // namespace

int Load_Highscores_From_File(const char* filename) {
  saving_blocked = 0;
  const int stored = Read_Stored(filename, highscore);
  Know(filename, highscore);
  // Missing is the first run; anything else is a file the player keeps.
  if (stored == STORED_SPECIAL) Block_Saving(filename, "is not a regular file", nullptr);
  if (stored == STORED_UNREADABLE) Block_Saving(filename, "cannot be read", std::strerror(errno));
  if (stored == STORED_SPECIAL || stored == STORED_UNREADABLE) return 0;
  // Readable but not writable: its scores count, and it stays as it is. A
  // file that cannot be made: said now, not after the best is made.
  if (File_Check_Writable(filename) != FILE_OK)
    Block_Saving(filename, stored == STORED_MISSING ? "cannot be created" : "is not writable",
                 std::strerror(errno));
  // A file that cannot be read as scores is set aside by the first save.
  return stored == STORED_READ;
}

// Under the file's lock: what is stored now, merged with this run's bests,
// written by the platform's safe writer (links followed, the mode kept, in
// place where the folder is shared read-only). A run that changed no best
// writes nothing.
int Save_Highscores_To_File(const char* filename) {
  if (!filename || saving_blocked) return 0;
  // Another file than the one loaded: every score is this run's to give it.
  const int other_file = std::strcmp(filename, known_file) != 0;
  int changed[4], any = 0;
  for (int i = 0; i < 4; i++) any |= changed[i] = other_file || highscore[i] != known[i];
  if (!any) return 1;

  FILE_SAVE_TYP save;
  const int begun = File_Save_Begin(filename, 0666, &save);
  if (begun != FILE_OK)
    return Save_Failed(filename, save.target,
                       begun == FILE_ERR_NOT_REGULAR ? "not a regular file" : std::strerror(errno));
  int merged[4], stored_scores[4];
  const int stored = Read_Stored(save.target, stored_scores);
  int failure = 0;
  const char* failure_text = nullptr;
  if (stored == STORED_SPECIAL) failure_text = "not a regular file";
  if (stored == STORED_UNREADABLE) failure = errno;
  if (stored == STORED_UNUSABLE) {
    // Never written over: its bytes may be someone's scores all the same.
    char aside[FILE_PATH_CAPACITY];
    if (File_Save_Set_Aside(&save, aside, sizeof aside) != FILE_OK) {
      failure = errno;
    } else {
      std::fprintf(stderr, "Vortrel: %s could not be read as best scores; it was kept as %s\n", save.target,
                   aside);
      std::fflush(stderr);
    }
  }
  for (int i = 0; i < 4; i++) {
    merged[i] = highscore[i];
    if (stored == STORED_READ && (!changed[i] || stored_scores[i] > highscore[i]))
      merged[i] = stored_scores[i];
  }
  if (failure || failure_text) {
    File_Save_End(&save);
    return Save_Failed(filename, save.target, failure_text ? failure_text : std::strerror(failure));
  }
  int length = 0;
  for (int i = 0; i < 4; i++)
    length += std::snprintf(buffer + length, sizeof buffer - length, "%d\r\n", merged[i]);
  const int written = File_Save_Write(&save, buffer, static_cast<size_t>(length));
  const int reason = errno;
  File_Save_End(&save);
  if (written != FILE_OK) return Save_Failed(filename, save.target, std::strerror(reason));
  for (int i = 0; i < 4; i++) highscore[i] = merged[i];
  Know(filename, merged);
  return 1;
}
