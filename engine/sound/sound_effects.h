// 64 sound-effect slots loaded from WAV or VOC files into static sound
// buffers and played by id; -1 means no sound.
#pragma once

#include "platform/sound.h"

enum { MAX_SOUNDS = 64 };
enum { SOUND_NULL = 0, SOUND_LOADED = 1 };
// A WAV or VOC file past this is refused before anything is read or
// allocated (the game's own sounds are below 20 KiB).
enum { SOUND_MAX_FILE_BYTES = 16 << 20 };

struct pcm_sound_typ {
  SOUND_BUFFER* dsbuffer;  // null when silent (no device) or released
  int state;               // 0 free, 1 loaded
  int rate;                // samples per second the file states (the buffer plays at 11025)
  int size;                // bytes of samples read from the file
  int id;                  // the slot's own index
};

extern pcm_sound_typ sound_fx[MAX_SOUNDS];  // the slots, by sound id
extern SOUND_DEVICE* lpds;                  // the sound device; null when there is none
extern WAVE_FORMAT pcmwf;                   // scratch: the format of the last buffer made
extern SOUND_BUFFER_DESC dsbd;              // scratch: the description of the last buffer made

// Called once by start-up. The first call makes the device and clears every
// slot; later calls only stop, release and clear the slots. 1 when ready; 0
// when no device could be made (lpds stays null, sounds load and play silent)
// or its level was refused.
// Called by Game_Init once, before the sounds are loaded.
int DSound_Init();
// Stops every sound and releases every buffer and the device; the slots keep
// their state. Always 1. The game never calls it.
int DSound_Shutdown();
// Loads a PCM WAV file into the first free slot, its data chunk copied as it
// stands into a buffer that plays at 11025 Hz, 8-bit mono, whatever the file
// states; `control_flags` are buffer capabilities (DSBCAPS_*). The new sound
// id; -1 when no slot is free or the file is missing, past
// SOUND_MAX_FILE_BYTES, not RIFF WAVE, not PCM or holds no samples, or the device refused the buffer (the
// slot then stays taken, without a buffer); 0 when the buffer could not be filled.
// Called by Game_Init for each of the game's sounds.
int Load_WAV(const char* filename, int control_flags);
// Loads the first data block of a VOC file into the first free slot, played
// as 8-bit mono at 11025 Hz. The new sound id; -1 when no slot is free, the
// file is too short, past SOUND_MAX_FILE_BYTES or its block holds no samples, or the device refused the
// buffer; 0 for a null name, a missing file or a buffer that could not be filled.
int Load_VOC(const char* filename);
// A second slot playing the samples of `source_id` on its own (position,
// volume, state). The new sound id; -1 when the id is outside 0..63, no slot
// is free or the duplicate is refused (also for a free source slot).
int Replicate_Sound(int source_id);
// Plays sound `id` from its start; `flags` DSBPLAY_LOOPING repeats it until
// stopped. `volume`, `rate` and `pan` are ignored (the Set_Sound_* calls set
// them). 1 when started or when the slot has no buffer (silent run); 0 for an
// id outside 0..63 or a refused start.
// Called by the game's steps as things happen (a shot, a bomb, an explosion, a
// cleared level, the thrust's loop) and by the pause as play resumes.
int Play_Sound(int id, int flags, int volume, int rate, int pan);
// Volume 0..100 (100 full), set as -30 * (100 - vol) hundredths of a decibel:
// 0 is -30 dB, not silence. 1 when set; 0 for a bad id, no buffer or a refusal.
int Set_Sound_Volume(int id, int vol);
// Playback rate in samples per second. 1 when set; 0 for a bad id, no buffer,
// a negative rate or a refusal.
int Set_Sound_Freq(int id, int freq);
// Pan in hundredths of a decibel, negative towards the left. 1 when set; 0
// for a bad id, no buffer or a refusal.
int Set_Sound_Pan(int id, int pan);
// Stops sound `id` and rewinds it. 1, also for a slot without buffer; 0 for
// an id outside 0..63.
// Called by the frame loop when the thrust ends, by Damage_Player when the ship
// is lost, and by the pause (the thrust's loop).
int Stop_Sound(int id);
// Stop_Sound on all 64 slots. Always 1.
int Stop_All_Sounds();
// Stops sound `id` and releases its buffer. The slot stays marked loaded, so
// it is not taken again by a later load. 1; 0 for an id outside 0..63.
int Delete_Sound(int id);
// Delete_Sound on all 64 slots. Always 1.
int Delete_All_Sounds();
// The buffer's DSBSTATUS_* bits (1 playing, 4 looping); -1 for a bad id, a
// slot without buffer or a refusal.
int Status_Sound(int id);
