// 64 sound-effect slots loaded from WAV or VOC files into static sound
// buffers and played by id; -1 means no sound.
#pragma once

#include "platform/sound.h"

enum { MAX_SOUNDS = 64 };
enum { SOUND_NULL = 0, SOUND_LOADED = 1 };

struct pcm_sound_typ {
  SOUND_BUFFER* dsbuffer;
  int state;  // 0 free, 1 loaded
  int rate;
  int size;
  int id;
};

extern pcm_sound_typ sound_fx[MAX_SOUNDS];
extern SOUND_DEVICE* lpds;
extern WAVE_FORMAT pcmwf;
extern SOUND_BUFFER_DESC dsbd;

int DSound_Init();
int DSound_Shutdown();
int Load_WAV(const char* filename, int control_flags);
int Load_VOC(const char* filename);
int Replicate_Sound(int source_id);
int Play_Sound(int id, int flags, int volume, int rate, int pan);
int Set_Sound_Volume(int id, int vol);
int Set_Sound_Freq(int id, int freq);
int Set_Sound_Pan(int id, int pan);
int Stop_Sound(int id);
int Stop_All_Sounds();
int Delete_Sound(int id);
int Delete_All_Sounds();
int Status_Sound(int id);
