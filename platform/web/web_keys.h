// The browser's key names (KeyboardEvent.code) as our scan codes. Plain C++
// with no browser in it, so the table is tested natively too.
#pragma once

// The scan code of platform/input.h for a KeyboardEvent.code such as "KeyA"
// or "ArrowLeft"; 0 for a null name and for keys that have none.
int Web_Scan_Code(const char* code);

// The scan code a key event acts as (platform/input.h's Input_Key_Event_Code):
// the label keys by KeyboardEvent.key, the character typed in the layout of
// the moment ("-" on the French 6 key, "=" for Shift+0 on a German one),
// the others by KeyboardEvent.code; the keypad by place. 0: no key.
int Web_Key_Event_Code(const char* code, const char* key, int down);
