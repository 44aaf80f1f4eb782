// What the platform's own files share with each other: the surface record,
// the window's state, the keyboard sinks and the device-context helpers.
// Only platform/*.cpp includes this; the engine, the game and the hosts use
// the public headers.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/window.h"

struct SURFACE {
  uint8_t* pixels;  // owned; swapped with the partner's by a flip
  int width, height, pitch;
  uint32_t caps;
  int refs;
  int locked;        // a lock is held
  int dc_out;        // device contexts handed out and not yet released
  uint64_t content;  // names what the pixels hold: renewed before every write, swapped by a flip
  int has_key;
  COLOR_KEY key;
  // The smallest rectangle holding every pixel outside the key, as found for
  // the content named by opaque_content (0: not found); a keyed blit copies
  // only what lies inside it.
  RECT opaque;
  uint64_t opaque_content;
  // The opaque rectangle's pixels, rows packed (owned; null when it could
  // not be kept), and the bytes allocated for them.
  uint8_t* packed;
  size_t packed_capacity;
  CLIPPER* clipper;      // holds a reference
  PALETTE_OBJ* palette;  // holds a reference
  SURFACE* back;         // a primary's back buffer (the chain holds a reference)
  SURFACE* front;        // a back buffer's primary
};

// ---- window.cpp -------------------------------------------------------------
// The display records the mode it set so that the metrics follow it; 0 x 0
// goes back to the desktop size.
void Platform_Set_Screen_Size(int width, int height);
// The window's state as the host's events last said (focused from the
// start; closed for good once closed): read by input (a foreground device
// acquires only with focus; a closed window reads Esc held) and by the
// flip (it waits while minimised, never once closed).
int Platform_Window_Focused();
int Platform_Window_Minimized();
int Platform_Window_Closed();
// The host's events, then any ending signal taken as the window's close.
// Every pump of the platform goes through here.
void Platform_Pump_Events();

// ---- end_signals.cpp --------------------------------------------------------
// Called when the window opens: from then on SIGHUP, SIGTERM and SIGINT end
// the program as closing the window does, except those ignored at start. A
// repeat ends it at once only once the first is two seconds old.
void Platform_Catch_End_Signals();
// Nonzero once one of those signals arrived.
int Platform_End_Signal_Pending();
// Between hold and release (nested) those signals wait: a save in progress
// is never cut short by them.
void Platform_Hold_End_Signals();
void Platform_Release_End_Signals();

// ---- input.cpp --------------------------------------------------------------
// Platform_On_Key's work: the key goes down or up for the next keyboard read
// (a press that no read saw yet is still seen once).
void Input_Host_Key(int scan_code, int down);
// Focus left the window: foreground devices are taken away and held keys let go.
void Input_Host_Focus_Lost();

// ---- display.cpp ------------------------------------------------------------
// The row length of a surface `width` pixels wide: always larger than the
// width, so code that assumes pitch == width shows up in tests.
int Display_Pitch_For(int width);
// The visible surface (primary of the running display), or null.
SURFACE* Display_Visible_Surface();
// The palette shown on screen: the visible surface's, else the start-up ramps.
const PALETTE_ENTRY* Display_Shown_Palette();
// Presents the surface when it is the visible one.
void Display_Present_If_Visible(SURFACE* surface);

// ---- overlay.cpp ------------------------------------------------------------
// The pixels to show for the visible surface (and their pitch): its own, or a
// copy with the overlay's messages drawn in.
const uint8_t* Overlay_Compose(const SURFACE* surface, int* pitch);
// Called when a mode is set (never in a game): room for a copy of a picture of
// that size, so that a message shown in a game allocates nothing.
void Overlay_Reserve(int pitch, int height);

// ---- shown_picture.cpp ------------------------------------------------------
// Every present goes through here: hands `pixels` (rows `pitch` bytes apart)
// to the host as the surface's picture through the palette, or nothing at
// all when the screen shows that picture already (the same content id, size
// and palette; pixels are never compared). `pixels` are the surface's own,
// or a copy with the overlay drawn in, which is always handed over. A
// picture is also always shown after a mode change, the first time, and
// while its surface is locked or has a device context out.
void Shown_Present(SURFACE* surface, const uint8_t* pixels, int pitch, const PALETTE_ENTRY* palette);
// Called before anything writes the surface's pixels (locks, blits and fills
// into it, device contexts, text): gives it a new content id.
void Shown_Before_Write(SURFACE* surface);
// A display mode was set (or the host lost its picture): whatever comes next
// is shown.
void Shown_Forget();

// ---- keyed_copy.cpp ---------------------------------------------------------
// Copies a block of `rows` rows of `count` pixels (0 or more each) from
// `from` to `to`, rows `from_pitch` and `to_pitch` bytes apart, leaving the
// destination pixel wherever the source's index lies within low..high
// (low <= high). The blocks must not overlap. Only the block's own bytes are
// read and written.
void Keyed_Copy_Rect(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int count, int rows,
                     uint8_t low, uint8_t high);
// Finds the surface's opaque rectangle for its present content and key
// (called after every write to a keyed surface and when its key is set).
void Keyed_Find_Opaque(SURFACE* surface);

// ---- gdi_text.cpp -----------------------------------------------------------
// The ramps the display starts with (red, green, blue, grey, 64 steps each):
// the palette of the screen before a display exists.
const PALETTE_ENTRY* Gdi_Startup_Palette();
// A context that draws on `surface`; null when all contexts are in use.
HDC_T Gdi_Create_Surface_DC(SURFACE* surface);
// The surface a context draws on (null for a null context).
SURFACE* Gdi_DC_Surface(HDC_T dc);
// Gives a context made by Gdi_Create_Surface_DC back (nothing for null).
void Gdi_Free_DC(HDC_T dc);
