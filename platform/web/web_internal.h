// What the web host's own files share. Only platform/web/*.cpp includes this.
#pragma once

// ---- web_input.cpp ------------------------------------------------------------
// Starts listening to the page's keys, focus and visibility; the events wait
// in a queue until Host_Pump_Events delivers them.
void Web_Input_Listen();
// Delivers the queued events through the Platform_On_* calls.
void Web_Input_Deliver();
