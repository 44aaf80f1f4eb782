// rand() as the game has it on Linux, for the Windows host (posix_shim.h).
#include "platform/win32/posix_shim.h"

#include <cerrno>
#include <cstdint>

// ---- rand -------------------------------------------------------------------
// 31 words, each new one the sum of those 31 and 28 places back; the first
// word of a state buffer keeps the position, the other 31 the words.
namespace {

enum { DEGREE = 31, SEPARATION = 3, STATE_WORDS = DEGREE + 1 };

int32_t default_state[STATE_WORDS];
int32_t* current = default_state;
int rear;  // index of the older word in current[1..]
int seeded;

void Seed(int32_t* state, unsigned seed) {
  int32_t* words = state + 1;
  words[0] = seed ? static_cast<int32_t>(seed) : 1;
  for (int i = 1; i < DEGREE; ++i) {
    // 16807 * previous mod (2^31 - 1), without overflow.
    const int32_t hi = words[i - 1] / 127773, lo = words[i - 1] % 127773;
    int32_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    words[i] = word;
  }
  current = state;
  rear = 0;
  seeded = 1;
  for (int i = 0; i < 10 * DEGREE; ++i) rand();
}

void Save_Position() {
  current[0] = rear;
}

}  // namespace

extern "C" int rand(void) {
  if (!seeded) Seed(default_state, 1);
  int32_t* words = current + 1;
  const int front = (rear + SEPARATION) % DEGREE;
  const uint32_t sum = static_cast<uint32_t>(words[front]) + static_cast<uint32_t>(words[rear]);
  words[front] = static_cast<int32_t>(sum);
  rear = (rear + 1) % DEGREE;
  return static_cast<int>(sum >> 1 & 0x7fffffff);
}

extern "C" void srand(unsigned seed) {
  Seed(current, seed);
}

extern "C" char* initstate(unsigned seed, char* state, size_t size) {
  if (!state || size < sizeof default_state) {
    errno = EINVAL;
    return nullptr;
  }
  if (!seeded) Seed(default_state, 1);
  Save_Position();
  char* old = reinterpret_cast<char*>(current);
  Seed(reinterpret_cast<int32_t*>(state), seed);
  return old;
}

extern "C" char* setstate(char* state) {
  if (!state) {
    errno = EINVAL;
    return nullptr;
  }
  if (!seeded) Seed(default_state, 1);
  Save_Position();
  char* old = reinterpret_cast<char*>(current);
  current = reinterpret_cast<int32_t*>(state);
  rear = current[0] >= 0 && current[0] < DEGREE ? current[0] : 0;
  return old;
}
