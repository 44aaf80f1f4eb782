// The colour-keyed block copy that carries every sprite of a frame: 16 or 32
// pixels at a time, each taken from the source unless it lies inside the key,
// with no branch per pixel. The compiler's vector types become SSE2 or AVX2
// on x86-64 and NEON on ARM.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/platform_internal.h"

namespace {

typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));

// Everything below is inlined into each target's copy, so that each is built
// for its own processor.
#define KEYED_INLINE inline __attribute__((always_inline))

// Vectors go by pointer: passed by value, a 32-byte vector changes the
// calling convention between processors.
template <typename V>
KEYED_INLINE void Store(uint8_t* p, const V* v) {
  std::memcpy(p, v, sizeof *v);
}

// *out: the source's pixels at `from` where they lie outside low..low +
// range, the destination's at `to` elsewhere.
struct Key_Range {
  uint8_t low, range;
  template <typename V>
  KEYED_INLINE void Blend(const uint8_t* from, const uint8_t* to, V* out) const {
    V source, under;
    std::memcpy(&source, from, sizeof source);
    std::memcpy(&under, to, sizeof under);
    const V keyed = (V)((V)(source - low) <= range);  // all ones where the key holds
    *out = (source & ~keyed) | (under & keyed);
  }
  bool Keyed(uint8_t p) const { return static_cast<uint8_t>(p - low) <= range; }
};

// The key of every sprite of the game, index 0 alone: a keyed pixel is 0, so
// the source's pixels can simply be added in.
struct Key_Zero {
  template <typename V>
  KEYED_INLINE void Blend(const uint8_t* from, const uint8_t* to, V* out) const {
    V source, under;
    std::memcpy(&source, from, sizeof source);
    std::memcpy(&under, to, sizeof under);
    *out = source | (under & (V)(source == 0));
  }
  bool Keyed(uint8_t p) const { return p == 0; }
};

// A row of sizeof(V) to 2 x sizeof(V) pixels as two vectors, the second
// ending at the row's end and overlapping the first (blending a pixel twice
// gives the same). Both are read before either is written: a read across a
// just-written vector would stall.
template <typename V, typename Key>
KEYED_INLINE void Copy_Two(uint8_t* to, const uint8_t* from, int count, const Key& key) {
  const int tail = count - static_cast<int>(sizeof(V));
  V first, last;
  key.Blend(from, to, &first);
  key.Blend(from + tail, to + tail, &last);
  Store(to, &first);
  Store(to + tail, &last);
}

template <typename Key>
KEYED_INLINE void Copy_Long(uint8_t* to, const uint8_t* from, int count, const Key& key) {
  const int tail = count - 32;
  Bytes32 last, part;
  key.Blend(from + tail, to + tail, &last);
  for (int i = 0; i < tail; i += 32) {
    key.Blend(from + i, to + i, &part);
    Store(to + i, &part);
  }
  Store(to + tail, &last);
}

enum ROW_KIND { ROW_LONG, ROW_32, ROW_16, ROW_8, ROW_SHORT };

template <ROW_KIND kind, typename Key>
KEYED_INLINE void Copy_Rows(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count,
                            int rows, const Key& key) {
  for (int row = 0; row < rows; ++row) {
    uint8_t* t = to + static_cast<ptrdiff_t>(row) * to_pitch;
    const uint8_t* f = from + static_cast<ptrdiff_t>(row) * from_pitch;
    if constexpr (kind == ROW_LONG) {
      Copy_Long(t, f, count, key);
    } else if constexpr (kind == ROW_32) {
      Copy_Two<Bytes32>(t, f, count, key);
    } else if constexpr (kind == ROW_16) {
      Copy_Two<Bytes16>(t, f, count, key);
    } else if constexpr (kind == ROW_8) {
      Copy_Two<Bytes8>(t, f, count, key);
    } else {
      for (int i = 0; i < count; ++i)
        if (!key.Keyed(f[i])) t[i] = f[i];
    }
  }
}

// The way of copying a row is chosen once for all the rows; every sprite of
// the game (at most 80 wide) copies a row without a loop.
template <typename Key>
KEYED_INLINE void Copy_Rect(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count,
                            int rows, const Key& key) {
  if (count > 64)
    Copy_Rows<ROW_LONG>(to, to_pitch, from, from_pitch, count, rows, key);
  else if (count >= 32)
    Copy_Rows<ROW_32>(to, to_pitch, from, from_pitch, count, rows, key);
  else if (count >= 16)
    Copy_Rows<ROW_16>(to, to_pitch, from, from_pitch, count, rows, key);
  else if (count >= 8)
    Copy_Rows<ROW_8>(to, to_pitch, from, from_pitch, count, rows, key);
  else
    Copy_Rows<ROW_SHORT>(to, to_pitch, from, from_pitch, count, rows, key);
}

KEYED_INLINE void Copy_With_Key(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count,
                                int rows, uint8_t low, uint8_t high) {
  if (low == 0 && high == 0)
    Copy_Rect(to, to_pitch, from, from_pitch, count, rows, Key_Zero{});
  else
    Copy_Rect(to, to_pitch, from, from_pitch, count, rows, Key_Range{low, static_cast<uint8_t>(high - low)});
}

}  // namespace

// x86-64 processors with AVX2 copy 32 pixels in one step: a copy built for
// them is chosen once, if the processor has it.
typedef void (*COPY_FUNCTION)(uint8_t*, int, const uint8_t*, int, int, int, uint8_t, uint8_t);

static void Copy_Plain(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count, int rows,
                       uint8_t low, uint8_t high) {
  Copy_With_Key(to, to_pitch, from, from_pitch, count, rows, low, high);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static void Copy_For_Avx2(uint8_t* to, int to_pitch, const uint8_t* from,
                                                          int from_pitch, int count, int rows, uint8_t low,
                                                          uint8_t high) {
  Copy_With_Key(to, to_pitch, from, from_pitch, count, rows, low, high);
}

static COPY_FUNCTION Choose_Copy() {
  __builtin_cpu_init();  // harmless when done already
  return __builtin_cpu_supports("avx2") ? Copy_For_Avx2 : Copy_Plain;
}
#else
static COPY_FUNCTION Choose_Copy() {
  return Copy_Plain;
}
#endif

// Chosen at the first copy (blits come from the game's one thread).
static COPY_FUNCTION chosen_copy;

void Keyed_Copy_Rect(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count, int rows,
                     uint8_t low, uint8_t high) {
  if (!chosen_copy) chosen_copy = Choose_Copy();
  chosen_copy(to, to_pitch, from, from_pitch, count, rows, low, high);
}

void Keyed_Find_Opaque(SURFACE* surface) {
  const uint32_t low = surface->key.low, high = surface->key.high;
  int left = surface->width, top = surface->height, right = 0, bottom = 0;
  for (int y = 0; y < surface->height; ++y) {
    const uint8_t* row = surface->pixels + static_cast<size_t>(y) * surface->pitch;
    int first = 0, last = surface->width - 1;
    while (first < surface->width && row[first] >= low && row[first] <= high) ++first;
    if (first == surface->width) continue;
    while (row[last] >= low && row[last] <= high) --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  surface->opaque = left < right ? RECT{left, top, right, bottom} : RECT{0, 0, 0, 0};
  surface->opaque_content = surface->content;
  // Grown only, so a surface written again and again settles on one block.
  const int w = surface->opaque.right - surface->opaque.left,
            h = surface->opaque.bottom - surface->opaque.top;
  const size_t bytes = static_cast<size_t>(w) * h;
  if (bytes > surface->packed_capacity) {
    std::free(surface->packed);
    surface->packed = static_cast<uint8_t*>(std::malloc(bytes));
    surface->packed_capacity = surface->packed ? bytes : 0;
  }
  if (!surface->packed) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(surface->packed + static_cast<size_t>(y) * w,
                surface->pixels + static_cast<size_t>(surface->opaque.top + y) * surface->pitch +
                    surface->opaque.left,
                w);
}
