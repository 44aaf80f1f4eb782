// Sound-effect slots: 64 sounds loaded from WAV or VOC files into static
// sound buffers, played, adjusted and released by slot number.
//
// Without a sound device (no audio output on this machine) the loaders still
// read the file and take a slot, but the slot holds no buffer: playing it does
// nothing and the game runs silent instead of failing at start-up.
#include "engine/sound/sound_effects.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/display/display_device.h"
#include "platform/files.h"

pcm_sound_typ sound_fx[MAX_SOUNDS];
SOUND_DEVICE* lpds = nullptr;
WAVE_FORMAT pcmwf;
SOUND_BUFFER_DESC dsbd;

namespace {

// Every buffer is made in this format whatever the file says: the file's
// bytes are copied as they stand.
enum { SOUND_RATE = 11025 };
enum { DESC_SIZE = 20 };

bool Valid_Id(int id) {
  return id >= 0 && id < MAX_SOUNDS;
}

int First_Free_Slot() {
  for (int index = 0; index < MAX_SOUNDS; ++index)
    if (sound_fx[index].state == SOUND_NULL) return index;
  return -1;
}

void Fill_Buffer_Format(uint32_t flags, uint32_t bytes) {
  std::memset(&pcmwf, 0, sizeof(pcmwf));
  pcmwf.wFormatTag = WAVE_FORMAT_PCM;
  pcmwf.nChannels = 1;
  pcmwf.nSamplesPerSec = SOUND_RATE;
  pcmwf.nAvgBytesPerSec = SOUND_RATE;
  pcmwf.nBlockAlign = 1;
  pcmwf.wBitsPerSample = 8;
  pcmwf.cbSize = 0;
  std::memset(&dsbd, 0, sizeof(dsbd));
  dsbd.size = DESC_SIZE;
  dsbd.flags = flags;
  dsbd.buffer_bytes = bytes;
  dsbd.reserved = 0;
  dsbd.format = &pcmwf;
}

// Copies the samples into a freshly made buffer through its lock. 1 when
// written, 0 when the lock or unlock is refused.
int Write_Buffer(SOUND_BUFFER* buffer, const uint8_t* bytes, uint32_t count) {
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (Buffer_Lock(buffer, 0, count, &region1, &bytes1, &region2, &bytes2, DSBLOCK_FROMWRITECURSOR) !=
      SOUND_OK)
    return 0;
  std::memcpy(region1, bytes, bytes1);
  if (region2 && bytes2) std::memcpy(region2, bytes + bytes1, bytes2);
  if (Buffer_Unlock(buffer, region1, bytes1, region2, bytes2) != SOUND_OK) return 0;
  return 1;
}

// Makes the slot's buffer and fills it. Returns the slot's number, -1 when the
// buffer is refused, 0 when the lock or unlock is refused. Without a device
// the slot stays loaded without a buffer.
int Create_Slot_Buffer(int index, uint32_t flags, const uint8_t* bytes, uint32_t count) {
  Fill_Buffer_Format(flags, count);
  if (!lpds) return index;
  if (Sound_Create_Buffer(lpds, &dsbd, &sound_fx[index].dsbuffer) != SOUND_OK) {
    sound_fx[index].dsbuffer = nullptr;
    return -1;
  }
  if (!Write_Buffer(sound_fx[index].dsbuffer, bytes, count)) return 0;
  return index;
}

// ---- The RIFF walk over an open file --------------------------------------

uint32_t Four_CC(const char* text) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

uint16_t Read16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct RIFF_CHUNK {
  uint32_t id;
  uint32_t size;   // as the file states it
  uint64_t start;  // offset of the chunk's data
};

// Reads up to `count` bytes at `offset`; returns how many came.
size_t Read_At(FILE* file, uint64_t offset, void* into, size_t count) {
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return std::fread(into, 1, count, file);
}

// The chunk header at `offset`, when it lies before `end`.
bool Read_Chunk(FILE* file, uint64_t offset, uint64_t end, RIFF_CHUNK* chunk) {
  uint8_t header[8];
  if (offset + 8 > end || Read_At(file, offset, header, 8) != 8) return false;
  chunk->id = Read32(header);
  chunk->size = Read32(header + 4);
  chunk->start = offset + 8;
  return true;
}

// Where the chunk after this one begins: chunks are padded to an even length.
uint64_t After_Chunk(const RIFF_CHUNK& chunk) {
  return chunk.start + chunk.size + (chunk.size & 1);
}

// Searches the chunks from `offset` up to `end` for one with identifier `id`
// (and, for "RIFF", form type `form`), skipping the others.
bool Find_Chunk(FILE* file, uint64_t offset, uint64_t end, uint32_t id, uint32_t form, RIFF_CHUNK* chunk) {
  while (Read_Chunk(file, offset, end, chunk)) {
    if (chunk->id == id) {
      if (!form) return true;
      uint8_t type[4];
      if (chunk->start + 4 <= end && Read_At(file, chunk->start, type, 4) == 4 && Read32(type) == form)
        return true;
    }
    offset = After_Chunk(*chunk);
  }
  return false;
}

int Load_WAV_File(FILE* file, int index, int control_flags) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(file);
  if (length < 0 || length > SOUND_MAX_FILE_BYTES) return -1;
  const uint64_t file_size = static_cast<uint64_t>(length);

  RIFF_CHUNK riff;
  if (!Find_Chunk(file, 0, file_size, Four_CC("RIFF"), Four_CC("WAVE"), &riff)) return -1;
  // The form's chunks end where the form says, or where the file does.
  uint64_t form_end = riff.start + riff.size;
  if (form_end > file_size) form_end = file_size;

  // The chunk right after the form type is taken as the format chunk.
  RIFF_CHUNK format_chunk;
  if (!Read_Chunk(file, riff.start + 4, form_end, &format_chunk)) return -1;
  uint8_t format[18];
  if (Read_At(file, format_chunk.start, format, sizeof(format)) != sizeof(format)) return -1;
  uint16_t format_tag = Read16(format);
  uint32_t samples_per_sec = Read32(format + 4);
  if (format_tag != WAVE_FORMAT_PCM) return -1;

  RIFF_CHUNK data;
  if (!Find_Chunk(file, After_Chunk(format_chunk), form_end, Four_CC("data"), 0, &data)) return -1;
  // A data chunk that claims more than the file holds is cut to what is there.
  uint64_t available = file_size - data.start;
  uint32_t count = data.size;
  if (count > available) count = static_cast<uint32_t>(available);
  std::vector<uint8_t> block(count);
  if (count > 0) count = static_cast<uint32_t>(Read_At(file, data.start, block.data(), count));
  if (count == 0) return -1;

  sound_fx[index].rate = static_cast<int>(samples_per_sec);
  sound_fx[index].size = static_cast<int>(count);
  sound_fx[index].state = SOUND_LOADED;
  uint32_t flags = static_cast<uint32_t>(control_flags) | DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE;
  return Create_Slot_Buffer(index, flags, block.data(), count);
}

}  // namespace

int DSound_Init() {
  static int first_time = 1;
  if (first_time) {
    std::memset(sound_fx, 0, sizeof(sound_fx));
    // Cleared first, so a failed attempt is not repeated by a later call.
    first_time = 0;
    if (Sound_Create(&lpds) != SOUND_OK) {
      lpds = nullptr;
      return 0;
    }
    if (Sound_Set_Cooperative_Level(lpds, main_window_handle, DSSCL_NORMAL) != SOUND_OK) return 0;
  }
  for (int index = 0; index < MAX_SOUNDS; ++index) {
    if (sound_fx[index].dsbuffer) {
      Buffer_Stop(sound_fx[index].dsbuffer);
      Buffer_Release(sound_fx[index].dsbuffer);
    }
    std::memset(&sound_fx[index], 0, sizeof(sound_fx[index]));
    sound_fx[index].state = SOUND_NULL;
    sound_fx[index].id = index;
  }
  return 1;
}

int DSound_Shutdown() {
  Stop_All_Sounds();
  for (int index = 0; index < MAX_SOUNDS; ++index) {
    if (!sound_fx[index].dsbuffer) continue;
    Buffer_Release(sound_fx[index].dsbuffer);
    sound_fx[index].dsbuffer = nullptr;  // nothing may reach a released buffer
  }
  if (lpds) {
    Sound_Release(lpds);
    lpds = nullptr;
  }
  return 1;
}

int Load_WAV(const char* filename, int control_flags) {
  int index = First_Free_Slot();
  if (index < 0 || !filename) return -1;
  FILE* file = nullptr;
  if (File_Open_Regular(filename, &file) != FILE_OK) return -1;
  int result = Load_WAV_File(file, index, control_flags);
  std::fclose(file);
  return result;
}

int Load_VOC(const char* filename) {
  int index = First_Free_Slot();
  if (index < 0) return -1;
  if (!filename) return 0;
  FILE* file = nullptr;
  if (File_Open_Regular(filename, &file) != FILE_OK) return 0;
  std::vector<uint8_t> bytes;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long length = std::ftell(file);
    // Refused before a byte is read or a buffer is made for it.
    if (length > SOUND_MAX_FILE_BYTES) length = 0;
    if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(length));
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
  }
  std::fclose(file);

  // The header's offset of the first data block (its low byte), then the
  // block: type and 24-bit length in one word, time constant, packing, samples.
  if (bytes.size() < 21) return -1;
  size_t block = bytes[20];
  if (block + 6 > bytes.size()) return -1;
  int32_t word = static_cast<int32_t>(Read32(&bytes[block]));
  int32_t block_length = word >> 8;
  // A block that runs past the end of the file is cut to what is there.
  int64_t held = static_cast<int64_t>(bytes.size() - block);
  if (block_length > held) block_length = static_cast<int32_t>(held);
  if (block_length <= 6) return -1;
  int time_constant = bytes[block + 4];

  sound_fx[index].state = SOUND_LOADED;
  sound_fx[index].size = block_length;
  sound_fx[index].rate = 1000000 / (256 - time_constant);
  uint32_t flags = DSBCAPS_CTRLDEFAULT | DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE;
  return Create_Slot_Buffer(index, flags, &bytes[block + 6], static_cast<uint32_t>(block_length - 6));
}

int Replicate_Sound(int source_id) {
  if (!Valid_Id(source_id)) return -1;
  int index = First_Free_Slot();
  if (index < 0) return -1;
  pcm_sound_typ& copy = sound_fx[index];
  const pcm_sound_typ& source = sound_fx[source_id];
  if (!lpds) {
    // Silent run: a loaded slot without buffer gives another of its kind.
    if (source.state != SOUND_LOADED) return -1;
    copy = source;
    copy.id = index;
    return index;
  }
  copy = source;
  copy.dsbuffer = nullptr;
  if (Sound_Duplicate_Buffer(lpds, source.dsbuffer, &copy.dsbuffer) != SOUND_OK) {
    copy.dsbuffer = nullptr;
    copy.state = SOUND_NULL;
    return -1;
  }
  copy.id = index;
  return index;
}

int Play_Sound(int id, int flags, int volume, int rate, int pan) {
  if (!Valid_Id(id)) return 0;
  SOUND_BUFFER* buffer = sound_fx[id].dsbuffer;
  if (!buffer) return 1;
  if (Buffer_Set_Current_Position(buffer, 0) != SOUND_OK) return 0;
  if (Buffer_Play(buffer, 0, 0, static_cast<uint32_t>(flags)) != SOUND_OK) return 0;
  return 1;
}

int Set_Sound_Volume(int id, int vol) {
  if (!Valid_Id(id) || !sound_fx[id].dsbuffer) return 0;
  return Buffer_Set_Volume(sound_fx[id].dsbuffer, -30 * (100 - vol)) == SOUND_OK ? 1 : 0;
}

int Set_Sound_Freq(int id, int freq) {
  if (!Valid_Id(id) || !sound_fx[id].dsbuffer || freq < 0) return 0;
  return Buffer_Set_Frequency(sound_fx[id].dsbuffer, static_cast<uint32_t>(freq)) == SOUND_OK ? 1 : 0;
}

int Set_Sound_Pan(int id, int pan) {
  if (!Valid_Id(id) || !sound_fx[id].dsbuffer) return 0;
  return Buffer_Set_Pan(sound_fx[id].dsbuffer, pan) == SOUND_OK ? 1 : 0;
}

int Stop_Sound(int id) {
  if (!Valid_Id(id)) return 0;
  if (sound_fx[id].dsbuffer) {
    Buffer_Stop(sound_fx[id].dsbuffer);
    Buffer_Set_Current_Position(sound_fx[id].dsbuffer, 0);
  }
  return 1;
}

int Stop_All_Sounds() {
  for (int index = 0; index < MAX_SOUNDS; ++index) Stop_Sound(index);
  return 1;
}

int Delete_Sound(int id) {
  if (!Valid_Id(id)) return 0;
  Stop_Sound(id);
  if (sound_fx[id].dsbuffer) {
    Buffer_Release(sound_fx[id].dsbuffer);
    sound_fx[id].dsbuffer = nullptr;
  }
  return 1;
}

int Delete_All_Sounds() {
  for (int index = 0; index < MAX_SOUNDS; ++index) Delete_Sound(index);
  return 1;
}

int Status_Sound(int id) {
  if (!Valid_Id(id) || !sound_fx[id].dsbuffer) return -1;
  uint32_t status = 0;
  if (Buffer_Get_Status(sound_fx[id].dsbuffer, &status) != SOUND_OK) return -1;
  return static_cast<int>(status);
}
