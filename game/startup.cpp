// Start-up: screen geometry, input, sound and the seven effects, the best
// scores, the display, every sprite pool and picture, and the direction
// tables. Any failure it tests ends the program with a message of its own,
// except a display that will not start, which ends it silently.
#include <cstdlib>
#include <ctime>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/game.h"
#include "game/state.h"

namespace {

enum { BOB_ATTR_GAME = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME, BOB_MEMORY = DDSCAPS_SYSTEMMEMORY };
enum { SOUND_CONTROLS = 224 };  // frequency, pan and volume controls

struct SoundLoad {
  const char* file;
  int* id;
  const char* message;
};

const SoundLoad kSounds[] = {
    {"bomb2.wav", &bomb2_id, "Failed to load bomb2.wav"},
    {"explode0.wav", &explode0_id, "Failed to load explode0.wav"},
    {"explode1.wav", &explode1_id, "Failed to load explode1.wav"},
    {"explode2.wav", &explode2_id, "Failed to load explode2.wav"},
    {"gun3.wav", &gun3_id, "Failed to load gun3.wav"},
    {"rev.wav", &rev_id, "Failed to load rev.wav"},
    {"excellnt.wav", &excellent_id, "Failed to load excellnt.wav"},
};

enum SheetSetting { NOTHING_AFTER, STATE_OFF, SHIELD_ROW };

// One sheet of equal cells: slot 0 of `pool` is made from it and copied into
// the other `slots` - 1, so the whole pool shares one set of frames.
struct SheetLoad {
  const char* file;
  BOB_TYP* pool;
  int slots;
  int frame_width, frame_height, frames, columns;
  SheetSetting setting;
  const char* load_message;
  const char* create_message;
  const char* frame_message;  // null: a frame that fails to load is not fatal
};

const SheetLoad kSheets[] = {
    {"corvane.bmp", &corvane, 1, 36, 36, 40, 10, NOTHING_AFTER,
     "Function Load_Bitmap_File Failure when loading corvane.bmp",
     "Function Create_BOB failure when creating Corvane", "Function Load_Frame_BOB failure with the corvane"},
    {"warp.bmp", &warp, 1, 48, 48, 16, 6, NOTHING_AFTER,
     "Function Load_Bitmap_File Failure when loading warp.bmp",
     "Function Create_BOB failure when creating Warp", "Function Load_Frame_BOB failure with the warp"},
    {"rocka.bmp", bigrocks, MAX_BIG_ROCKS, 64, 64, 30, 10, NOTHING_AFTER,
     "Function Load_Bitmap_File Failure when loading rocka.bmp",
     "Function Create_BOB failure when creating big rock (rocka.bmp)", nullptr},
    {"rockb.bmp", mediumrocks, MAX_MEDIUM_ROCKS, 32, 32, 30, 10, NOTHING_AFTER,
     "Function Load_Bitmap_File Failure when loading rockb.bmp",
     "Function Create_BOB failure when creating medium rock (rockb.bmp)", nullptr},
    {"rockc.bmp", smallrocks, MAX_SMALL_ROCKS, 16, 16, 30, 15, NOTHING_AFTER,
     "Function Load_Bitmap_File Failure when loading rockc.bmp",
     "Function Create_BOB failure when creating small rock (rockc.bmp)", nullptr},
    {"exhaust.bmp", exhaust, MAX_EXHAUST, 16, 16, 19, 19, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading exhaust.bmp",
     "Function Create_BOB failure when creating exhaust (exhaust.bmp)", nullptr},
    {"bulletfl.bmp", bulletflash, MAX_BULLETFLASH, 8, 8, 6, 6, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading bulletflash.bmp",
     "Function Create_BOB failure when creating bulletflash (bulletflash.bmp)", nullptr},
    {"explode1.bmp", explode1, MAX_EXPLODE1, 48, 48, 34, 6, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading explode1.bmp",
     "Function Create_BOB failure when creating explode1 (explode1flash.bmp)", nullptr},
    {"explode2.bmp", explode2, MAX_EXPLODE2, 80, 80, 44, 4, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading explode2.bmp",
     "Function Create_BOB failure when creating explode2 (explode2.bmp)", nullptr},
    {"vtshield.bmp", &shield1, 1, 16, 16, 10, 10, SHIELD_ROW,
     "Function Load_Bitmap_File Failure when loading vtshield.bmp",
     "Function Create_BOB failure when creating shield1 (shield1.bmp)", nullptr},
    {"shield.bmp", &shield2, 1, 16, 16, 10, 10, SHIELD_ROW,
     "Function Load_Bitmap_File Failure when loading shield.bmp",
     "Function Create_BOB failure when creating shield2 (shield2.bmp)", nullptr},
    {"damage.bmp", damage, MAX_DAMAGE, 16, 16, 26, 20, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading damage.bmp",
     "Function Create_BOB failure when creating damage (damage.bmp)", nullptr},
    {"bomb.bmp", bomb, MAX_BOMBS, 16, 16, 10, 10, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading bomb.bmp",
     "Function Create_BOB failure when creating bomb (bomb.bmp)", nullptr},
};

// A whole file as one picture, at the top-left corner or centred on the screen.
struct PictureLoad {
  const char* file;
  BITMAP_IMAGE_TYP* image;
  int centred;
  const char* load_message;
};

const PictureLoad kPictures[] = {
    {"eba.bmp", &energybara, 0, "Function Load_Bitmap_File Failure when loading energybara.bmp"},
    {"ebb.bmp", &energybarb, 0, "Function Load_Bitmap_File Failure when loading energybarb.bmp"},
    {"lamer.bmp", &lamer_graphic, 0, "Function Load_Bitmap_File Failure when loading lamer.bmp"},
    {"dueler.bmp", &dueler_graphic, 0, "Function Load_Bitmap_File Failure when loading dueler.bmp"},
    {"hunter.bmp", &hunter_graphic, 0, "Function Load_Bitmap_File Failure when loading hunter.bmp"},
    {"vossar.bmp", &vossar_graphic, 0, "Function Load_Bitmap_File Failure when loading vossar.bmp"},
    {"dead.bmp", &dead, 1, "Function Load_Bitmap_File Failure when loading dead.bmp"},
    {"title.bmp", &title, 1, "Function Load_Bitmap_File Failure when loading title.bmp"},
};

const char kCreateBitmapMessage[] = "Function Create_BitMap Failure";

void Load_Sheet(const SheetLoad& sheet) {
  if (!Load_Bitmap_File(&bitmap8bit, sheet.file)) error(sheet.load_message);
  // The first sheet's colours become the screen's; all artwork shares them.
  if (sheet.pool == &corvane) Set_Palette(bitmap8bit.palette);

  BOB_TYP* first = &sheet.pool[0];
  if (!Create_BOB(first, 0, 0, sheet.frame_width, sheet.frame_height, sheet.frames, BOB_ATTR_GAME,
                  BOB_MEMORY))
    error(sheet.create_message);
  for (int i = 0; i < sheet.frames; i++) {
    int loaded =
        Load_Frame_BOB(first, &bitmap8bit, i, i % sheet.columns, i / sheet.columns, BITMAP_EXTRACT_MODE_CELL);
    if (!loaded && sheet.frame_message) error(sheet.frame_message);
  }

  if (sheet.setting == STATE_OFF) first->state = 0;
  if (sheet.setting == SHIELD_ROW) first->y = 56.0f;
  // Whole-record copies: every slot shows slot 0's frames and keeps its own
  // position, velocity, state and frame number.
  for (int slot = 1; slot < sheet.slots; slot++) sheet.pool[slot] = *first;

  Unload_Bitmap_File(&bitmap8bit);
}

void Load_Picture(const PictureLoad& picture) {
  if (!Load_Bitmap_File(&bitmap8bit, picture.file)) error(picture.load_message);
  int w = bitmap8bit.bitmapinfoheader.biWidth;
  int h = bitmap8bit.bitmapinfoheader.biHeight;
  int x = picture.centred ? halfwidth - w / 2 : 0;
  int y = picture.centred ? halfheight - h / 2 : 0;
  if (!Create_Bitmap(picture.image, x, y, w, h)) error(kCreateBitmapMessage);
  Load_Image_Bitmap(picture.image, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS);
  Unload_Bitmap_File(&bitmap8bit);
}

void Load_Digits() {
  if (!Load_Bitmap_File(&bitmap8bit, "numbers.bmp"))
    error("Function Load_Bitmap_File Failure when loading numbers.bmp");
  for (int d = 0; d < 10; d++) {
    if (!Create_Bitmap(&numbers[d], 0, 0, 16, 24)) error(kCreateBitmapMessage);
    Load_Image_Bitmap(&numbers[d], &bitmap8bit, d, 0, BITMAP_EXTRACT_MODE_CELL);
  }
  Unload_Bitmap_File(&bitmap8bit);
}

}  // namespace

int Game_Init() {
  width = Win_Get_System_Metrics(SM_CXSCREEN);
  height = Win_Get_System_Metrics(SM_CYSCREEN);
  halfwidth = width / 2;
  halfheight = height / 2;

  numberofstars = MAX_STARS;
  thrustsoundplaying = 0;

  DInput_Init();
  DI_Init_Keyboard();
  // Both axes report -1, 0 or 1. Without a joystick the keyboard alone plays.
  joystick = DI_Init_Joystick(-1, 1, -1, 1) ? 1 : 0;

  DSound_Init();

  Load_Highscores_From_File("hscores.dat");

  for (const SoundLoad& sound : kSounds) {
    *sound.id = Load_WAV(sound.file, SOUND_CONTROLS);
    if (*sound.id == -1) error(sound.message);
  }

  srand(static_cast<unsigned>(time(nullptr)));

  if (!DD_Init(width, height, 8)) std::exit(0);

  for (const SheetLoad& sheet : kSheets) Load_Sheet(sheet);

  Load_Digits();
  for (const PictureLoad& picture : kPictures) Load_Picture(picture);

  Build_Direction_Tables();

  // The lives symbols advance one frame every third animation step.
  Set_Anim_Speed_BOB(&shield1, 3);
  Set_Anim_Speed_BOB(&shield2, 3);
  return 1;
}
