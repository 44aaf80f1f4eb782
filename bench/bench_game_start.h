// What the game benchmarks share: the program's start as WinMain makes it
// (window class, window, Game_Init) over the headless host, in the generated
// data folder, so the real artwork and sounds are loaded.
#pragma once

// Makes VORTREL_DATA_DIR the working directory; 0 (with a message on
// standard error) when it is missing or holds no artwork yet.
int Bench_Enter_Data_Dir();

// Sets the headless desktop to width x height, opens the program's window
// and binds the handles the devices use, as WinMain does before start-up.
void Bench_Open_Window(int width, int height);

// Nanoseconds on the monotonic clock.
long long Bench_Now_Ns();
