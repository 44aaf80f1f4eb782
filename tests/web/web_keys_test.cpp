// The web host's key table: the browser's physical key names become the scan
// codes the game reads, whatever the keyboard layout; anything else is no key.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include "platform/input.h"

TEST(WebKeys, EveryKeyTheGameReadsHasItsScanCode) {
  const struct {
    const char* code;
    int scan_code;
  } cases[] = {
      {"Escape", DIK_ESCAPE},
      {"F1", DIK_F1},
      {"F2", DIK_F2},
      {"F3", DIK_F3},
      {"F4", DIK_F4},
      {"F5", DIK_F5},
      {"F6", DIK_F6},
      {"F7", DIK_F7},
      {"F8", DIK_F8},
      {"F9", DIK_F9},
      {"F10", DIK_F10},
      {"ArrowLeft", DIK_LEFT},
      {"ArrowRight", DIK_RIGHT},
      {"ArrowUp", DIK_UP},
      {"ArrowDown", DIK_DOWN},
      {"ControlLeft", DIK_LCONTROL},
      {"Tab", DIK_TAB},
      {"Insert", DIK_INSERT},
      {"Space", DIK_SPACE},
  };
  for (const auto& c : cases) EXPECT_EQ(Web_Scan_Code(c.code), c.scan_code) << c.code;
}

TEST(WebKeys, KeysNamedByPlaceNotByLetterAndBothSidesApart) {
  // "KeyQ" is the key left of W, which types A on some layouts: it is still DIK_Q.
  EXPECT_EQ(Web_Scan_Code("KeyQ"), DIK_Q);
  EXPECT_EQ(Web_Scan_Code("KeyA"), DIK_A);
  EXPECT_EQ(Web_Scan_Code("Digit0"), DIK_0);
  EXPECT_EQ(Web_Scan_Code("ControlRight"), DIK_RCONTROL);
  EXPECT_EQ(Web_Scan_Code("ShiftLeft"), DIK_LSHIFT);
  EXPECT_EQ(Web_Scan_Code("ShiftRight"), DIK_RSHIFT);
  EXPECT_EQ(Web_Scan_Code("Enter"), DIK_RETURN);
  EXPECT_EQ(Web_Scan_Code("NumpadEnter"), DIK_NUMPADENTER);
  EXPECT_EQ(Web_Scan_Code("Numpad5"), DIK_NUMPAD5);
  EXPECT_EQ(Web_Scan_Code("MetaLeft"), DIK_LWIN);
  EXPECT_EQ(Web_Scan_Code("OSLeft"), DIK_LWIN);
}

TEST(WebKeys, UnknownNamesAreNoKey) {
  const char* names[] = {"", "Key", "keya", "KEYA", "KeyA ", "Fn", "F13", "MediaPlayPause", "Unidentified"};
  for (const char* name : names) EXPECT_EQ(Web_Scan_Code(name), 0) << '"' << name << '"';
  EXPECT_EQ(Web_Scan_Code(nullptr), 0);
}

// KeyboardEvent.key names the label keys: the French 6 key types "-", the
// German Shift+0 "=", the key at the US M place of a French keyboard ","
// (no mute); the keypad and the game keys stay by KeyboardEvent.code.
TEST(WebKeys, LabelKeysGoByKeyTheRestByCode) {
  const struct {
    const char* code;
    const char* key;
    int scan_code;
  } cases[] = {
      {"Semicolon", "m", DIK_M},
      {"KeyM", ",", 0},
      {"Digit6", "-", DIK_MINUS},
      {"Slash", "-", DIK_MINUS},
      {"Minus", "\xc3\x9f", 0},
      {"Digit0", "=", DIK_EQUALS},
      {"BracketRight", "+", DIK_EQUALS},
      {"KeyP", "P", DIK_P},
      {"NumpadSubtract", "-", DIK_SUBTRACT},
      {"NumpadAdd", "+", DIK_ADD},
      {"ArrowLeft", "ArrowLeft", DIK_LEFT},
      {"Space", " ", DIK_SPACE},
      {"KeyQ", "a", DIK_Q},
      {"Fn", "m", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Web_Key_Event_Code(c.code, c.key, 1), c.scan_code);
    // Shift let go first: the release's key is "0", it still lets go of "=".
    EXPECT_EQ(Web_Key_Event_Code(c.code, "0", 0), c.scan_code);
  }
}
