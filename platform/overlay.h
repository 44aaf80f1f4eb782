// Messages over the picture on screen (the pause banner, the volume, the
// screenshot's name). They are drawn into a copy of the visible surface when
// it is presented, never into a surface: nothing the game draws or reads
// changes, the title screen (which never clears its back buffer) keeps no
// trace of them, and a screenshot holds the game's own picture. The text is
// the platform's bitmap font through a device context, white on a black box,
// doubled in size on screens 720 or more pixels high.
#pragma once

#include <cstdint>

enum { OVERLAY_MAX_LINES = 6, OVERLAY_LINE_CHARS = 80 };

// Shows `count` lines (at most OVERLAY_MAX_LINES, each cut to
// OVERLAY_LINE_CHARS) centred across the screen a third of the way down
// (clear of the ship in the middle) until replaced; count 0 removes them.
// Presents the visible surface again.
void Overlay_Set_Banner(const char* const* lines, int count);
// Shows one line near the top of the screen (below the energy bar) for `ms`
// milliseconds of the host's tick, replacing the previous one. Presents again.
void Overlay_Show_Notice(const char* text, uint32_t ms);
// Shows a frame `thickness` pixels wide just inside the screen rectangle x, y,
// w x h, in the shown palette's entry nearest to `rgb` (0xRRGGBB), until
// replaced; w or h 0 removes it. Presents again.
void Overlay_Set_Frame(int x, int y, int w, int h, int thickness, uint32_t rgb);
// Shows one line (cut to OVERLAY_LINE_CHARS), never enlarged, centred on
// screen column centre_x with its top at row `top`, until replaced; "" or
// null removes it. Presents again.
void Overlay_Set_Hint(const char* text, int centre_x, int top);
// Presents again when the notice ran out since the last present: for screens
// that present only when their picture changes (the pause).
void Overlay_Refresh();
// For tests: the banner's line count.
int Overlay_Banner_Lines();
// For tests: one of the banner's lines ("" past the last).
const char* Overlay_Banner_Line(int line);
// For tests: the frame's rectangle (w 0 when none), the hint's text and the
// notice's ("" when none is shown now).
void Overlay_Frame(int* x, int* y, int* w, int* h);
const char* Overlay_Hint_Text();
const char* Overlay_Notice_Text();
