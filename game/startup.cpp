// Start-up: screen geometry, input, sound and the seven effects, the best
// scores, the display, every sprite pool and picture, and the direction
// tables. Any failure it tests ends the program with a message of its own,
// except a display that will not start, which ends it silently.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/data_files.h"
#include "game/game.h"
#include "app/shell.h"
#include "game/rock_classes.h"
#include "game/state.h"

namespace {

enum { BOB_ATTR_GAME = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME, BOB_MEMORY = DDSCAPS_SYSTEMMEMORY };
enum { SOUND_CONTROLS = 224 };  // frequency, pan and volume controls

enum SheetSetting { NOTHING_AFTER, STATE_OFF, SHIELD_ROW };

// One sheet of equal cells (its file and grid in data_sheets): slot 0 of
// `pool` is made from it and copied into the other `slots` - 1, so the whole
// pool shares one set of frames.
struct SheetLoad {
  int sheet;  // SHEET_*
  BOB_TYP* pool;
  int slots;
  SheetSetting setting;
  const char* load_message;
  const char* create_message;
  const char* frame_message;  // null: a frame that fails to load is not fatal
};

// Read before the rock classes' sheets.
const SheetLoad kShipSheets[] = {
    {SHEET_CORVANE, &corvane, 1, NOTHING_AFTER, "Function Load_Bitmap_File Failure when loading corvane.bmp",
     "Function Create_BOB failure when creating Corvane", "Function Load_Frame_BOB failure with the corvane"},
    {SHEET_WARP, &warp, 1, NOTHING_AFTER, "Function Load_Bitmap_File Failure when loading warp.bmp",
     "Function Create_BOB failure when creating Warp", "Function Load_Frame_BOB failure with the warp"},
};

// Read after them.
const SheetLoad kEffectSheets[] = {
    {SHEET_EXHAUST, exhaust, MAX_EXHAUST, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading exhaust.bmp",
     "Function Create_BOB failure when creating exhaust (exhaust.bmp)", nullptr},
    {SHEET_BULLETFLASH, bulletflash, MAX_BULLETFLASH, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading bulletflash.bmp",
     "Function Create_BOB failure when creating bulletflash (bulletflash.bmp)", nullptr},
    {SHEET_EXPLODE1, explode1, MAX_EXPLODE1, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading explode1.bmp",
     "Function Create_BOB failure when creating explode1 (explode1flash.bmp)", nullptr},
    {SHEET_EXPLODE2, explode2, MAX_EXPLODE2, STATE_OFF,
     "Function Load_Bitmap_File Failure when loading explode2.bmp",
     "Function Create_BOB failure when creating explode2 (explode2.bmp)", nullptr},
    {SHEET_VTSHIELD, &shield1, 1, SHIELD_ROW, "Function Load_Bitmap_File Failure when loading vtshield.bmp",
     "Function Create_BOB failure when creating shield1 (shield1.bmp)", nullptr},
    {SHEET_SHIELD, &shield2, 1, SHIELD_ROW, "Function Load_Bitmap_File Failure when loading shield.bmp",
     "Function Create_BOB failure when creating shield2 (shield2.bmp)", nullptr},
    {SHEET_DAMAGE, damage, MAX_DAMAGE, STATE_OFF, "Function Load_Bitmap_File Failure when loading damage.bmp",
     "Function Create_BOB failure when creating damage (damage.bmp)", nullptr},
    {SHEET_BOMB, bomb, MAX_BOMBS, STATE_OFF, "Function Load_Bitmap_File Failure when loading bomb.bmp",
     "Function Create_BOB failure when creating bomb (bomb.bmp)", nullptr},
};

// A whole file as one picture, at the top-left corner or centred on the screen.
struct PictureLoad {
  int picture;  // PICTURE_*
  BITMAP_IMAGE_TYP* image;
  int centred;
  const char* load_message;
};

const PictureLoad kPictures[] = {
    {PICTURE_EBA, &energybara, 0, "Function Load_Bitmap_File Failure when loading energybara.bmp"},
    {PICTURE_EBB, &energybarb, 0, "Function Load_Bitmap_File Failure when loading energybarb.bmp"},
    {PICTURE_LAMER, &lamer_graphic, 0, "Function Load_Bitmap_File Failure when loading lamer.bmp"},
    {PICTURE_DUELER, &dueler_graphic, 0, "Function Load_Bitmap_File Failure when loading dueler.bmp"},
    {PICTURE_HUNTER, &hunter_graphic, 0, "Function Load_Bitmap_File Failure when loading hunter.bmp"},
    {PICTURE_VOSSAR, &vossar_graphic, 0, "Function Load_Bitmap_File Failure when loading vossar.bmp"},
    {PICTURE_DEAD, &dead, 1, "Function Load_Bitmap_File Failure when loading dead.bmp"},
    {PICTURE_TITLE, &title, 1, "Function Load_Bitmap_File Failure when loading title.bmp"},
};

const char kCreateBitmapMessage[] = "Function Create_BitMap Failure";

void Load_Sheet(const SheetLoad& sheet) {
  const DATA_FILE_TYP& file = data_sheets[sheet.sheet];
  if (!Load_Artwork(Data_File(file.file))) error(sheet.load_message);
  // The first sheet's colours become the screen's; all artwork shares them.
  if (sheet.pool == &corvane) Set_Palette(bitmap8bit.palette);

  BOB_TYP* first = &sheet.pool[0];
  if (!Create_BOB(first, 0, 0, file.cell_width, file.cell_height, file.frames, BOB_ATTR_GAME, BOB_MEMORY))
    error(sheet.create_message);
  for (int i = 0; i < file.frames; i++) {
    int loaded =
        Load_Frame_BOB(first, &bitmap8bit, i, i % file.columns, i / file.columns, BITMAP_EXTRACT_MODE_CELL);
    if (!loaded && sheet.frame_message) error(sheet.frame_message);
  }

  if (sheet.setting == STATE_OFF) first->state = 0;
  if (sheet.setting == SHIELD_ROW) first->y = 56.0f;
  // Whole-record copies: every slot shows slot 0's frames and keeps its own
  // position, velocity, state and frame number.
  for (int slot = 1; slot < sheet.slots; slot++) sheet.pool[slot] = *first;

  Unload_Bitmap_File(&bitmap8bit);
}

// A rock class's sheet fills its whole pool; a frame that fails is not fatal.
void Load_Rock_Sheet(int rock_class) {
  const RockClassInfo& c = rock_classes[rock_class];
  static char load[ROCK_CLASSES][96], create[ROCK_CLASSES][96];
  const char* file = data_sheets[c.sheet].file;
  std::snprintf(load[rock_class], sizeof load[rock_class],
                "Function Load_Bitmap_File Failure when loading %s", file);
  std::snprintf(create[rock_class], sizeof create[rock_class],
                "Function Create_BOB failure when creating %s rock (%s)", c.name, file);
  Load_Sheet({c.sheet, c.rocks, c.capacity, NOTHING_AFTER, load[rock_class], create[rock_class], nullptr});
}

void Load_Picture(const PictureLoad& picture) {
  if (!Load_Artwork(Data_File(data_pictures[picture.picture].file))) error(picture.load_message);
  int w = bitmap8bit.bitmapinfoheader.biWidth;
  int h = bitmap8bit.bitmapinfoheader.biHeight;
  int x = picture.centred ? halfwidth - w / 2 : 0;
  int y = picture.centred ? halfheight - h / 2 : 0;
  if (!Create_Bitmap(picture.image, x, y, w, h)) error(kCreateBitmapMessage);
  Load_Image_Bitmap(picture.image, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS);
  Unload_Bitmap_File(&bitmap8bit);
}

void Load_Digits() {
  const DATA_FILE_TYP& digits = data_pictures[PICTURE_NUMBERS];
  if (!Load_Artwork(Data_File(digits.file)))
    error("Function Load_Bitmap_File Failure when loading numbers.bmp");
  for (int d = 0; d < digits.frames; d++) {
    if (!Create_Bitmap(&numbers[d], 0, 0, digits.cell_width, digits.cell_height)) error(kCreateBitmapMessage);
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

  Load_Highscores_From_File(Scores_File());

  for (int sound = 0; sound < DATA_SOUNDS; sound++) {
    sound_ids[sound] = Load_WAV(Data_File(data_sounds[sound]), SOUND_CONTROLS);
    if (sound_ids[sound] == -1) {
      std::snprintf(buffer, sizeof buffer, "Failed to load %s", data_sounds[sound]);
      error(buffer);
    }
  }

  srand(static_cast<unsigned>(time(nullptr)));

  if (!DD_Init(width, height, 8)) std::exit(0);

  for (const SheetLoad& sheet : kShipSheets) Load_Sheet(sheet);
  for (int rock_class = 0; rock_class < ROCK_CLASSES; rock_class++) Load_Rock_Sheet(rock_class);
  for (const SheetLoad& sheet : kEffectSheets) Load_Sheet(sheet);

  Load_Digits();
  for (const PictureLoad& picture : kPictures) Load_Picture(picture);

  Build_Direction_Tables();

  // The lives symbols advance one frame every third animation step.
  Set_Anim_Speed_BOB(&shield1, 3);
  Set_Anim_Speed_BOB(&shield2, 3);
  return 1;
}
