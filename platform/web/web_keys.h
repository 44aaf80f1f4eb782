// The browser's key names (KeyboardEvent.code) as our scan codes. Plain C++
// with no browser in it, so the table is tested natively too.
#pragma once

// The scan code of platform/input.h for a KeyboardEvent.code such as "KeyA"
// or "ArrowLeft"; 0 for a null name and for keys that have none.
int Web_Scan_Code(const char* code);
