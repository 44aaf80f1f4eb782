// Recorded games: the file format, what is captured at each input read and
// how playback puts it back. Only the input the game reads is kept, as one
// word per read, so a recording is small and plays back exactly as long as
// the simulation is unchanged.
#include "app/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/options.h"
#include "app/shell.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/user_folders.h"

RECORDING_TYP recording;
int recording_mode = RECORDING_OFF;
int recording_position = 0;
uint32_t recording_fixed_seed = 0;

namespace {

const char kMagic[4] = {'V', 'R', 'C', 'G'};
enum {
  MAX_FILE_BYTES = RECORDING_HEADER_BYTES + 4 * RECORDING_MAX_INPUTS + RECORDING_CHECKSUM_BYTES,
  // No display the game runs on is smaller than its least mode, 640 x 480.
  MIN_WIDTH = 640,
  MIN_HEIGHT = 480,
  MAX_SIDE = 8192,
  OLDEST_VERSION = 1,  // no checksum; still played
};

// Absolute, so that the file lands where the player asked even if the game
// changes its working folder; empty when not recording.
char record_path[4096];
// The whole file of a recording, read or written, with one byte more than the
// largest so that an oversized file is seen.
uint8_t file_bytes[MAX_FILE_BYTES + 1];
unsigned char previous_keys[256];  // the real keyboard at the last playback read

// The keys of a game, in the bit order of the input word.
const int kKeys[] = {DIK_ESCAPE, DIK_SPACE,    DIK_LEFT, DIK_RIGHT, DIK_UP,
                     DIK_DOWN,   DIK_LCONTROL, DIK_TAB,  DIK_INSERT};
enum { KEY_COUNT = sizeof kKeys / sizeof kKeys[0] };

uint32_t Read_U32(const uint8_t* p) {
  return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
unsigned Read_U16(const uint8_t* p) {
  return p[0] | (unsigned)p[1] << 8;
}
void Put_U32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
void Put_U16(uint8_t* p, unsigned v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

uint32_t Capture_Input() {
  uint32_t word = 0;
  for (int k = 0; k < KEY_COUNT; k++)
    if (keyboard_state[kKeys[k]]) word |= 1u << k;
  if (joy_state.lX < 0) word |= REC_JOY_LEFT;
  if (joy_state.lX > 0) word |= REC_JOY_RIGHT;
  if (joy_state.lY < 0) word |= REC_JOY_UP;
  if (joy_state.lY > 0) word |= REC_JOY_DOWN;
  for (int b = 0; b < 4; b++)
    if (joy_state.rgbButtons[b]) word |= (uint32_t)REC_BUTTON0 << b;
  // Elsewhere Start only pauses, and a pause is not part of a recording.
  if (lives == -1 && joy_state.rgbButtons[JOYSTICK_BUTTON_START]) word |= REC_START;
  return word;
}

// Only the keys and buttons the game reads change; everything else of the
// two records stays as the devices left it.
void Replay_Input(uint32_t word) {
  for (int k = 0; k < KEY_COUNT; k++) keyboard_state[kKeys[k]] = (word >> k & 1) ? 0x80 : 0;
  joy_state.lX = (word & REC_JOY_LEFT) ? -1 : (word & REC_JOY_RIGHT) ? 1 : 0;
  joy_state.lY = (word & REC_JOY_UP) ? -1 : (word & REC_JOY_DOWN) ? 1 : 0;
  for (int b = 0; b < 4; b++) joy_state.rgbButtons[b] = (word >> (13 + b) & 1) ? 0x80 : 0;
  if (lives == -1) joy_state.rgbButtons[JOYSTICK_BUTTON_START] = (word & REC_START) ? 0x80 : 0;
}

// A key that went down since the last read (keys already held when playback
// began do not count).
bool Key_Pressed() {
  bool pressed = false;
  for (int k = 0; k < 256; k++) {
    if (keyboard_state[k] && !previous_keys[k]) pressed = true;
    previous_keys[k] = keyboard_state[k];
  }
  return pressed;
}

// CRC-32 (the reflected 0xEDB88320 polynomial): a flipped bit anywhere in a
// recording is caught instead of playing another game.
uint32_t Checksum(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

int Recording_Parse(const uint8_t* data, size_t size, RECORDING_TYP* out, const char** why) {
  const char* reason = nullptr;
  const unsigned version = size >= RECORDING_HEADER_BYTES ? Read_U16(data + 4) : 0;
  const size_t trailer = version >= 2 ? RECORDING_CHECKSUM_BYTES : 0;
  if (size < RECORDING_HEADER_BYTES || std::memcmp(data, kMagic, 4) != 0) {
    reason = "not a recorded game";
  } else if (version < OLDEST_VERSION || version > RECORDING_VERSION) {
    reason = "recorded by another version of the game";
  } else if (data[6] > 3) {
    reason = "unknown skill level";
  } else if (data[7] != 0) {
    reason = "damaged header";
  } else {
    const unsigned w = Read_U16(data + 8), h = Read_U16(data + 10);
    const uint32_t count = Read_U32(data + 16);
    if (w < MIN_WIDTH || h < MIN_HEIGHT || w > MAX_SIDE || h > MAX_SIDE) {
      reason = "impossible display mode";
    } else if (count == 0 || count > RECORDING_MAX_INPUTS) {
      reason = "impossible number of frames";
    } else if ((size - RECORDING_HEADER_BYTES) != 4 * (size_t)count + trailer) {
      reason = "cut short or with bytes after its end";
    } else {
      for (uint32_t i = 0; i < count && !reason; i++) {
        const uint32_t word = Read_U32(data + RECORDING_HEADER_BYTES + 4 * i);
        if (word & ~(uint32_t)REC_ALL_BITS) reason = "damaged input";
      }
      if (!reason && trailer && Checksum(data, size - trailer) != Read_U32(data + size - trailer))
        reason = "damaged (its checksum does not match)";
      if (!reason) {
        out->skill = data[6];
        out->width = (int)w;
        out->height = (int)h;
        out->seed = Read_U32(data + 12);
        out->inputs = (int)count;
        for (uint32_t i = 0; i < count; i++) out->input[i] = Read_U32(data + RECORDING_HEADER_BYTES + 4 * i);
      }
    }
  }
  if (why) *why = reason;
  return reason ? 0 : 1;
}

size_t Recording_Serialize(const RECORDING_TYP* rec, uint8_t* bytes, size_t capacity) {
  const size_t words_end = RECORDING_HEADER_BYTES + 4 * (size_t)rec->inputs;
  const size_t length = words_end + RECORDING_CHECKSUM_BYTES;
  if (capacity < length) return 0;
  std::memcpy(bytes, kMagic, 4);
  Put_U16(bytes + 4, RECORDING_VERSION);
  bytes[6] = (uint8_t)rec->skill;
  bytes[7] = 0;
  Put_U16(bytes + 8, (unsigned)rec->width);
  Put_U16(bytes + 10, (unsigned)rec->height);
  Put_U32(bytes + 12, rec->seed);
  Put_U32(bytes + 16, (uint32_t)rec->inputs);
  for (int i = 0; i < rec->inputs; i++) Put_U32(bytes + RECORDING_HEADER_BYTES + 4 * i, rec->input[i]);
  Put_U32(bytes + words_end, Checksum(bytes, words_end));
  return length;
}

int Recording_Setup(const char* record_file, const char* play_file) {
  recording_mode = RECORDING_OFF;
  recording_position = 0;
  record_path[0] = 0;
  if (play_file) {
    // Never a FIFO or a pipe (they would hang the program), never past the
    // largest recording.
    size_t size = 0;
    const int read = File_Read_Small(play_file, (char*)file_bytes, sizeof file_bytes, &size);
    if (read != FILE_OK) {
      std::fprintf(stderr, "vortrel: cannot open %s: %s\n", play_file,
                   read == FILE_ERR_NOT_REGULAR ? "not a regular file"
                   : read == FILE_ERR_TOO_LARGE ? "too large for a recorded game"
                                                : std::strerror(errno));
      return 0;
    }
    const char* why = nullptr;
    if (!Recording_Parse(file_bytes, size, &recording, &why)) {
      std::fprintf(stderr, "vortrel: %s cannot be played: %s\n", play_file, why);
      return 0;
    }
    // Refused before any window opens.
    if (!Display_Mode_Offered(recording.width, recording.height)) {
      std::fprintf(stderr,
                   "vortrel: %s cannot be played: it was recorded in %dx%d, a mode not offered here\n",
                   play_file, recording.width, recording.height);
      return 0;
    }
    recording_mode = RECORDING_PLAY;
  } else if (record_file) {
    if (File_Absolute_Path(record_file, record_path, sizeof record_path) != 0) {
      std::fprintf(stderr, "vortrel: the path %s is too long\n", record_file);
      return 0;
    }
    recording_mode = RECORDING_WRITE;
  }
  return 1;
}

int Playback_Start_Game() {
  if (recording_mode != RECORDING_PLAY) return 0;
  if (width != recording.width || height != recording.height)
    Change_Resolution(recording.width, recording.height, nullptr);
  Apply_Skill_Preset(recording.skill);
  return 1;
}

void Recording_Begin_Game() {
  recording_position = 0;
  Game_Input_Begin();
  if (recording_mode == RECORDING_PLAY) {
    std::memset(previous_keys, 0, sizeof previous_keys);
    srand(recording.seed);
  } else if (recording_mode == RECORDING_WRITE) {
    recording.seed = recording_fixed_seed ? recording_fixed_seed
                                          : (uint32_t)time(nullptr) ^ (uint32_t)User_Process_Id() << 16;
    recording.skill = skilllevel;
    recording.width = width;
    recording.height = height;
    recording.inputs = 0;
    srand(recording.seed);
  }
}

int Recording_Frame_Input() {
  if (recording_mode != RECORDING_PLAY) Game_Input_Assists();
  if (recording_mode == RECORDING_WRITE) {
    if (recording.inputs < RECORDING_MAX_INPUTS) recording.input[recording.inputs++] = Capture_Input();
    ++recording_position;
  } else if (recording_mode == RECORDING_PLAY) {
    bool pressed = Key_Pressed();
    if (recording_position == 0) pressed = false;  // held since before playback
    if (recording_position >= recording.inputs || pressed) return 0;
    Replay_Input(recording.input[recording_position++]);
  }
  return 1;
}

int Recording_End_Game() {
  if (recording_mode == RECORDING_WRITE) {
    recording_mode = RECORDING_OFF;  // the first game only
    if (recording.inputs == RECORDING_MAX_INPUTS)
      std::fprintf(stderr, "vortrel: the recording in %s keeps only the first %d frames\n", record_path,
                   RECORDING_MAX_INPUTS);
    const size_t length = Recording_Serialize(&recording, file_bytes, sizeof file_bytes);
    if (File_Write_Atomic(record_path, file_bytes, length) != FILE_OK)
      std::fprintf(stderr, "vortrel: cannot write the recording %s: %s\n", record_path, std::strerror(errno));
    return 0;
  }
  if (recording_mode == RECORDING_PLAY) {
    quit = 1;
    return 1;
  }
  return 0;
}

int Recording_Playing_Back() {
  return recording_mode == RECORDING_PLAY;
}
