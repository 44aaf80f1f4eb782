// The sound device, its static buffers and the software mixer.
//
// A buffer is a view (position, frequency, volume, pan, play state) over a
// block of 8-bit unsigned mono samples. Duplicates share the block, which is
// reference counted and freed with its last buffer. Every live buffer sits in
// one list that the mixer walks; everything the mixer reads is changed only
// with the host's audio guard held (Host_Audio_Lock), and the host calls
// Sound_Mix with it held.
#include "platform/sound.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/host.h"

// Buffers point at their device only so that releasing it silences them; the
// output rate is the host's, handed to Sound_Mix.
struct SOUND_DEVICE {};

namespace {

// Samples shared by a buffer and its duplicates.
struct SOUND_SAMPLES {
  uint8_t* data;
  uint32_t bytes;
  int refs;
  SOUND_BUFFER* locked_by;  // while set the mixer leaves every view of these samples alone
};

enum { FRACTION_BITS = 16 };
enum { GAIN_UNITY = 1 << 15 };
enum { MIN_FREQUENCY = 100, MAX_FREQUENCY = 200000 };
enum : uint32_t { MAX_BUFFER_BYTES = 0x0FFFFFFF };

// Output above the knee bends smoothly towards full scale, so that several
// loud sounds at once saturate instead of wrapping.
enum { LIMIT_KNEE = 28672, LIMIT_TOP = 32767 };

// Frames mixed per pass over the buffers; the accumulator lives here so the
// mixer never allocates.
enum { MIX_CHUNK = 512 };
int32_t mix_accumulator[MIX_CHUNK * 2];

SOUND_BUFFER* first_buffer = nullptr;

// The player's volume over the whole mix: SOUND_MASTER_LEVELS is full level
// (the sounds as they are), 0 silence. Read by the mixer under the audio lock.
int master_level = SOUND_MASTER_LEVELS;

}  // namespace

struct SOUND_BUFFER {
  SOUND_DEVICE* device;
  SOUND_SAMPLES* samples;
  uint32_t base_frequency;  // the format's rate, restored by frequency 0
  uint32_t frequency;
  int32_t volume, pan;
  int32_t gain_left, gain_right;  // GAIN_UNITY is full level
  uint64_t position;              // in samples, FRACTION_BITS below the point
  int playing, looping;
  SOUND_BUFFER* prev;
  SOUND_BUFFER* next;
};

namespace {

int32_t Gain_Of(int32_t hundredths_db) {
  if (hundredths_db <= DSBVOLUME_MIN) return 0;
  return static_cast<int32_t>(std::lround(GAIN_UNITY * std::pow(10.0, hundredths_db / 2000.0)));
}

// Pan attenuates the side it points away from.
void Update_Gains(SOUND_BUFFER* buffer) {
  int32_t left = buffer->volume - (buffer->pan > 0 ? buffer->pan : 0);
  int32_t right = buffer->volume + (buffer->pan < 0 ? buffer->pan : 0);
  buffer->gain_left = Gain_Of(left);
  buffer->gain_right = Gain_Of(right);
}

void Link_Buffer(SOUND_BUFFER* buffer) {
  buffer->prev = nullptr;
  buffer->next = first_buffer;
  if (first_buffer) first_buffer->prev = buffer;
  first_buffer = buffer;
}

void Unlink_Buffer(SOUND_BUFFER* buffer) {
  if (buffer->prev)
    buffer->prev->next = buffer->next;
  else
    first_buffer = buffer->next;
  if (buffer->next) buffer->next->prev = buffer->prev;
  buffer->prev = buffer->next = nullptr;
}

SOUND_BUFFER* New_Buffer(SOUND_DEVICE* device, SOUND_SAMPLES* samples, uint32_t frequency) {
  SOUND_BUFFER* buffer = new (std::nothrow) SOUND_BUFFER();
  if (!buffer) return nullptr;
  buffer->device = device;
  buffer->samples = samples;
  buffer->base_frequency = frequency;
  buffer->frequency = frequency;
  buffer->volume = DSBVOLUME_MAX;
  buffer->pan = DSBPAN_CENTER;
  Update_Gains(buffer);
  return buffer;
}

int32_t Soft_Limit(int32_t x) {
  int64_t magnitude = x < 0 ? -static_cast<int64_t>(x) : x;
  if (magnitude <= LIMIT_KNEE) return x;
  int64_t over = magnitude - LIMIT_KNEE;
  const int64_t room = LIMIT_TOP - LIMIT_KNEE;
  int32_t bent = LIMIT_KNEE + static_cast<int32_t>(over * room / (over + room));
  return x < 0 ? -bent : bent;
}

// Adds `frames` frames of one buffer into the accumulator, advancing it; a
// one-shot that runs off its end stops and goes back to the start.
void Mix_Buffer(SOUND_BUFFER* buffer, int32_t* accumulator, int frames, int out_rate) {
  const uint8_t* data = buffer->samples->data;
  const uint64_t length = buffer->samples->bytes;
  const uint64_t end = length << FRACTION_BITS;
  const uint64_t step = (static_cast<uint64_t>(buffer->frequency) << FRACTION_BITS) / out_rate;
  const int32_t gain_left = buffer->gain_left, gain_right = buffer->gain_right;
  uint64_t position = buffer->position;
  for (int frame = 0; frame < frames; ++frame) {
    if (position >= end) {
      if (!buffer->looping) {
        buffer->playing = 0;
        position = 0;
        break;
      }
      position %= end;
    }
    uint64_t index = position >> FRACTION_BITS;
    int32_t fraction = static_cast<int32_t>(position & ((1u << FRACTION_BITS) - 1));
    int32_t s0 = data[index] - 128;
    int32_t s1 = s0;
    if (index + 1 < length)
      s1 = data[index + 1] - 128;
    else if (buffer->looping)
      s1 = data[0] - 128;
    // 8-bit sample scaled to 16 bits, blended towards the next one.
    int32_t value = s0 * 256 + (s1 - s0) * (fraction >> 8);
    accumulator[frame * 2] += (value * gain_left) / GAIN_UNITY;
    accumulator[frame * 2 + 1] += (value * gain_right) / GAIN_UNITY;
    position += step;
  }
  buffer->position = position;
}

}  // namespace

int Sound_Create(SOUND_DEVICE** out) {
  if (!out) return SOUND_ERR_INVALID;
  *out = nullptr;
  int rate = Host_Audio_Start();
  if (rate <= 0) return SOUND_ERR_NO_DEVICE;
  SOUND_DEVICE* device = new (std::nothrow) SOUND_DEVICE();
  if (!device) return SOUND_ERR_NO_MEMORY;
  *out = device;
  return SOUND_OK;
}

int Sound_Set_Cooperative_Level(SOUND_DEVICE* device, HWND_T window, uint32_t level) {
  // Normal, priority, exclusive and write-primary; every level shares the mixer.
  if (!device || level < 1 || level > 4) return SOUND_ERR_INVALID;
  return SOUND_OK;
}

int Sound_Create_Buffer(SOUND_DEVICE* device, const SOUND_BUFFER_DESC* desc, SOUND_BUFFER** out) {
  if (!out) return SOUND_ERR_INVALID;
  *out = nullptr;
  if (!device || !desc || !desc->format) return SOUND_ERR_INVALID;
  const WAVE_FORMAT* format = desc->format;
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels != 1 || format->wBitsPerSample != 8)
    return SOUND_ERR_INVALID;
  if (format->nSamplesPerSec < MIN_FREQUENCY || format->nSamplesPerSec > MAX_FREQUENCY)
    return SOUND_ERR_INVALID;
  if (desc->buffer_bytes == 0 || desc->buffer_bytes > MAX_BUFFER_BYTES) return SOUND_ERR_INVALID;

  SOUND_SAMPLES* samples = new (std::nothrow) SOUND_SAMPLES();
  if (!samples) return SOUND_ERR_NO_MEMORY;
  samples->data = static_cast<uint8_t*>(std::malloc(desc->buffer_bytes));
  if (!samples->data) {
    delete samples;
    return SOUND_ERR_NO_MEMORY;
  }
  std::memset(samples->data, 128, desc->buffer_bytes);  // silence until written
  samples->bytes = desc->buffer_bytes;
  samples->refs = 1;
  SOUND_BUFFER* buffer = New_Buffer(device, samples, format->nSamplesPerSec);
  if (!buffer) {
    std::free(samples->data);
    delete samples;
    return SOUND_ERR_NO_MEMORY;
  }
  Host_Audio_Lock(1);
  Link_Buffer(buffer);
  Host_Audio_Lock(0);
  *out = buffer;
  return SOUND_OK;
}

int Sound_Duplicate_Buffer(SOUND_DEVICE* device, SOUND_BUFFER* source, SOUND_BUFFER** out) {
  if (!out) return SOUND_ERR_INVALID;
  *out = nullptr;
  if (!device || !source) return SOUND_ERR_INVALID;
  SOUND_BUFFER* buffer = New_Buffer(device, nullptr, source->base_frequency);
  if (!buffer) return SOUND_ERR_NO_MEMORY;
  Host_Audio_Lock(1);
  // The duplicate starts stopped at the beginning, with the source's settings.
  buffer->samples = source->samples;
  buffer->samples->refs++;
  buffer->frequency = source->frequency;
  buffer->volume = source->volume;
  buffer->pan = source->pan;
  Update_Gains(buffer);
  Link_Buffer(buffer);
  Host_Audio_Lock(0);
  *out = buffer;
  return SOUND_OK;
}

int Sound_Release(SOUND_DEVICE* device) {
  if (!device) return SOUND_ERR_INVALID;
  // Its buffers fall silent; they stay valid until released themselves.
  Host_Audio_Lock(1);
  for (SOUND_BUFFER* buffer = first_buffer; buffer; buffer = buffer->next) {
    if (buffer->device != device) continue;
    buffer->playing = 0;
    buffer->device = nullptr;
  }
  Host_Audio_Lock(0);
  delete device;
  return SOUND_OK;
}

int Buffer_Lock(SOUND_BUFFER* buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                void** region2, uint32_t* bytes2, uint32_t flags) {
  if (!buffer || !region1 || !bytes1) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  SOUND_SAMPLES* samples = buffer->samples;
  uint32_t length = samples->bytes;
  // The write cursor of a static buffer is its play position.
  uint32_t start = offset;
  if (flags & DSBLOCK_FROMWRITECURSOR) start = static_cast<uint32_t>(buffer->position >> FRACTION_BITS);
  if (start >= length) start = 0;
  int result = SOUND_OK;
  if (bytes == 0 || bytes > length || samples->locked_by) {
    result = SOUND_ERR_INVALID;
  } else {
    uint32_t first = length - start;
    if (first > bytes) first = bytes;
    uint32_t second = bytes - first;
    if (second > 0 && (!region2 || !bytes2)) {
      result = SOUND_ERR_INVALID;
    } else {
      *region1 = samples->data + start;
      *bytes1 = first;
      if (region2) *region2 = second ? samples->data : nullptr;
      if (bytes2) *bytes2 = second;
      samples->locked_by = buffer;
    }
  }
  Host_Audio_Lock(0);
  return result;
}

int Buffer_Unlock(SOUND_BUFFER* buffer, void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) {
  if (!buffer) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  SOUND_SAMPLES* samples = buffer->samples;
  uint8_t* begin = samples->data;
  uint8_t* end = samples->data + samples->bytes;
  uint8_t* r1 = static_cast<uint8_t*>(region1);
  uint8_t* r2 = static_cast<uint8_t*>(region2);
  int result = SOUND_OK;
  if (samples->locked_by != buffer)
    result = SOUND_ERR_INVALID;
  else if (!r1 || r1 < begin || r1 > end || bytes1 > static_cast<size_t>(end - r1))
    result = SOUND_ERR_INVALID;
  else if (bytes2 > 0 && (r2 != begin || bytes2 > samples->bytes))
    result = SOUND_ERR_INVALID;
  if (result == SOUND_OK) samples->locked_by = nullptr;  // the bytes were written in place
  Host_Audio_Lock(0);
  return result;
}

int Buffer_Set_Current_Position(SOUND_BUFFER* buffer, uint32_t position) {
  if (!buffer) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  int result = SOUND_ERR_INVALID;
  if (position < buffer->samples->bytes) {
    buffer->position = static_cast<uint64_t>(position) << FRACTION_BITS;
    result = SOUND_OK;
  }
  Host_Audio_Lock(0);
  return result;
}

int Buffer_Play(SOUND_BUFFER* buffer, uint32_t reserved, uint32_t priority, uint32_t flags) {
  if (!buffer) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  int result = SOUND_ERR_INVALID;
  if (buffer->device) {
    buffer->playing = 1;
    buffer->looping = (flags & DSBPLAY_LOOPING) ? 1 : 0;
    result = SOUND_OK;
  }
  Host_Audio_Lock(0);
  return result;
}

int Buffer_Stop(SOUND_BUFFER* buffer) {
  if (!buffer) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  buffer->playing = 0;
  Host_Audio_Lock(0);
  return SOUND_OK;
}

int Buffer_Set_Volume(SOUND_BUFFER* buffer, int32_t volume) {
  if (!buffer || volume > DSBVOLUME_MAX || volume < DSBVOLUME_MIN) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  buffer->volume = volume;
  Update_Gains(buffer);
  Host_Audio_Lock(0);
  return SOUND_OK;
}

int Buffer_Set_Pan(SOUND_BUFFER* buffer, int32_t pan) {
  if (!buffer || pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  buffer->pan = pan;
  Update_Gains(buffer);
  Host_Audio_Lock(0);
  return SOUND_OK;
}

int Buffer_Set_Frequency(SOUND_BUFFER* buffer, uint32_t frequency) {
  if (!buffer) return SOUND_ERR_INVALID;
  // 0 goes back to the rate the buffer was made with.
  if (frequency != 0 && (frequency < MIN_FREQUENCY || frequency > MAX_FREQUENCY)) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  buffer->frequency = frequency ? frequency : buffer->base_frequency;
  Host_Audio_Lock(0);
  return SOUND_OK;
}

int Buffer_Get_Volume(SOUND_BUFFER* buffer, int32_t* volume) {
  if (!buffer || !volume) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  *volume = buffer->volume;
  Host_Audio_Lock(0);
  return SOUND_OK;
}

int Buffer_Get_Status(SOUND_BUFFER* buffer, uint32_t* status) {
  if (!buffer || !status) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  uint32_t word = 0;
  if (buffer->playing) word = DSBSTATUS_PLAYING | (buffer->looping ? DSBSTATUS_LOOPING : 0);
  Host_Audio_Lock(0);
  *status = word;
  return SOUND_OK;
}

int Buffer_Release(SOUND_BUFFER* buffer) {
  if (!buffer) return SOUND_ERR_INVALID;
  Host_Audio_Lock(1);
  Unlink_Buffer(buffer);
  SOUND_SAMPLES* samples = buffer->samples;
  if (samples->locked_by == buffer) samples->locked_by = nullptr;
  int last = --samples->refs == 0;
  Host_Audio_Lock(0);
  if (last) {
    std::free(samples->data);
    delete samples;
  }
  delete buffer;
  return SOUND_OK;
}

void Sound_Mix(int16_t* out, int frames, int out_rate) {
  if (!out || frames <= 0) return;
  while (frames > 0) {
    int chunk = frames < MIX_CHUNK ? frames : MIX_CHUNK;
    std::memset(mix_accumulator, 0, sizeof(int32_t) * 2 * chunk);
    if (out_rate > 0) {
      for (SOUND_BUFFER* buffer = first_buffer; buffer; buffer = buffer->next) {
        if (!buffer->playing || buffer->samples->locked_by) continue;
        Mix_Buffer(buffer, mix_accumulator, chunk, out_rate);
      }
    }
    // Square law: the steps sound about even to the ear (level 5 is -12 dB).
    const int64_t gain = master_level * master_level, unity = SOUND_MASTER_LEVELS * SOUND_MASTER_LEVELS;
    for (int i = 0; i < chunk * 2; ++i) {
      const int32_t scaled = static_cast<int32_t>(mix_accumulator[i] * gain / unity);
      out[i] = static_cast<int16_t>(Soft_Limit(scaled));
    }
    out += chunk * 2;
    frames -= chunk;
  }
}

void Sound_Set_Master_Level(int level) {
  if (level < 0) level = 0;
  if (level > SOUND_MASTER_LEVELS) level = SOUND_MASTER_LEVELS;
  Host_Audio_Lock(1);
  master_level = level;
  Host_Audio_Lock(0);
}

int Sound_Master_Level() {
  Host_Audio_Lock(1);
  const int level = master_level;
  Host_Audio_Lock(0);
  return level;
}
