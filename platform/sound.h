// The sound service: a device that makes static sound buffers of 8-bit
// unsigned mono samples, duplicates them (sharing the samples), locks them in
// one or two regions, and plays, loops, stops and adjusts them. One software
// mixer mixes every playing buffer to the host's output. Calls return
// SOUND_OK (0) or a nonzero code.
#pragma once

#include <cstdint>

#include "platform/window.h"

enum {
  SOUND_OK = 0,
  SOUND_ERR_GENERIC = 1,
  SOUND_ERR_INVALID = 2,
  SOUND_ERR_NO_MEMORY = 3,
  SOUND_ERR_NO_DEVICE = 4,
};

enum { DSSCL_NORMAL = 1 };
enum {
  DSBCAPS_STATIC = 0x2,
  DSBCAPS_LOCSOFTWARE = 0x8,
  DSBCAPS_CTRLFREQUENCY = 0x20,
  DSBCAPS_CTRLPAN = 0x40,
  DSBCAPS_CTRLVOLUME = 0x80,
  DSBCAPS_CTRLDEFAULT = 0xE0,
};
enum { DSBPLAY_LOOPING = 0x1 };
enum { DSBSTATUS_PLAYING = 0x1, DSBSTATUS_LOOPING = 0x4 };
enum { DSBLOCK_FROMWRITECURSOR = 0x1 };
enum { DSBVOLUME_MAX = 0, DSBVOLUME_MIN = -10000 };
enum { DSBPAN_LEFT = -10000, DSBPAN_CENTER = 0, DSBPAN_RIGHT = 10000 };
enum { WAVE_FORMAT_PCM = 1 };

struct WAVE_FORMAT {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

struct SOUND_BUFFER_DESC {
  uint32_t size;
  uint32_t flags;  // DSBCAPS_*
  uint32_t buffer_bytes;
  uint32_t reserved;
  const WAVE_FORMAT* format;  // 8-bit mono; nSamplesPerSec is the playback rate
};

struct SOUND_DEVICE;
struct SOUND_BUFFER;

// The engine's DSound_Init (game start-up) makes the device and loads every
// sound effect into buffers; the game's sound calls play, stop and tune them
// during a game; DSound_Shutdown releases them at the end.
// Fails with SOUND_ERR_NO_DEVICE when the host has no audio output; the
// game then runs silent.
int Sound_Create(SOUND_DEVICE** out);
// Levels 1..4 (normal, priority, exclusive, write-primary) all share the
// mixer; anything else is SOUND_ERR_INVALID.
int Sound_Set_Cooperative_Level(SOUND_DEVICE* device, HWND_T window, uint32_t level);
// A stopped buffer of desc->buffer_bytes (1 byte, below 256 MiB) of 8-bit mono
// PCM at 100..200000 Hz, silent until written; SOUND_ERR_INVALID for any
// other format.
int Sound_Create_Buffer(SOUND_DEVICE* device, const SOUND_BUFFER_DESC* desc, SOUND_BUFFER** out);
// A new buffer over the same samples, with its own position, volume and state.
int Sound_Duplicate_Buffer(SOUND_DEVICE* device, SOUND_BUFFER* source, SOUND_BUFFER** out);
// Frees the device; its buffers fall silent and stay valid until released.
int Sound_Release(SOUND_DEVICE* device);

// Gives one or two regions that together cover `bytes` from `offset`.
int Buffer_Lock(SOUND_BUFFER* buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                void** region2, uint32_t* bytes2, uint32_t flags);
// Ends this buffer's lock (the bytes were written in place).
// SOUND_ERR_INVALID, the lock kept, when the buffer holds no lock or the
// regions are not inside its samples.
int Buffer_Unlock(SOUND_BUFFER* buffer, void* region1, uint32_t bytes1, void* region2, uint32_t bytes2);
// Byte offset to play from next; SOUND_ERR_INVALID (unchanged) past the end.
int Buffer_Set_Current_Position(SOUND_BUFFER* buffer, uint32_t position);
// Starts (or goes on) playing from the current position; DSBPLAY_LOOPING
// repeats until stopped.
int Buffer_Play(SOUND_BUFFER* buffer, uint32_t reserved, uint32_t priority, uint32_t flags);
// Stops where it is (a later play goes on from there).
int Buffer_Stop(SOUND_BUFFER* buffer);
// Hundredths of a decibel: 0 (full) down to -10000 (silent).
int Buffer_Set_Volume(SOUND_BUFFER* buffer, int32_t volume);
// Hundredths of a decibel, negative towards the left.
int Buffer_Set_Pan(SOUND_BUFFER* buffer, int32_t pan);
// Samples per second the buffer plays at.
int Buffer_Set_Frequency(SOUND_BUFFER* buffer, uint32_t frequency);
// The volume last set (for tests).
int Buffer_Get_Volume(SOUND_BUFFER* buffer, int32_t* volume);
int Buffer_Get_Status(SOUND_BUFFER* buffer, uint32_t* status);  // DSBSTATUS_*
// Frees the buffer; the samples go with the last buffer sharing them.
int Buffer_Release(SOUND_BUFFER* buffer);

// The mixer: adds every playing buffer, resampled to out_rate, into `frames`
// stereo frames of signed 16-bit samples (interleaved left, right),
// overwriting `out`. Called by the host only, with its audio guard held
// (Host_Audio_Lock): SDL's and Windows' audio threads, the web page's audio
// node, the null host's Headless_Pull_Audio.
void Sound_Mix(int16_t* out, int frames, int out_rate);

// The master level the mixer applies to its whole output, from 0 (silent)
// to SOUND_MASTER_LEVELS (full, the level every buffer plays at by itself);
// the gain is (level / SOUND_MASTER_LEVELS) squared. Values outside are
// clamped. Full level until set. Set by the game's settings at start-up and
// by the player's volume and mute keys; read back by tests.
enum { SOUND_MASTER_LEVELS = 10 };
void Sound_Set_Master_Level(int level);
int Sound_Master_Level();
