// The Windows host's sound thread (win32_audio.cpp), as the program's exit
// and the audio check (tests/win32/audio_check.cpp) reach it.
#pragma once

// Starts opening the sound device now, on the sound thread, so that it is
// ready by the time the game asks for it (Host_Audio_Start waits for it):
// the device's start overlaps the window's and the data's.
void Win_Audio_Open_Early();
// Ends the sound thread and closes its device (done by itself at exit).
void Win_Audio_Stop();
// How many devices were opened since the start (the first one, then each
// one opened in place of a lost one).
int Win_Audio_Devices_Opened();
// The next call the thread makes to its device answers `result` (an
// HRESULT such as AUDCLNT_E_DEVICE_INVALIDATED) in place of its own.
void Win_Audio_Fail_Next_Call(long result);
// The next `count` devices the thread opens are not there.
void Win_Audio_Refuse_Opens(int count);
