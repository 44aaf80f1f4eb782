// The settings reader on any file: it must stay inside the bytes it is
// given, keep every setting in its range, and read back what it would write.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly `size` bytes on the heap: a read one past them is caught.
  std::vector<char> text(data, data + size);
  SETTINGS_TYP s;
  char problem[96];
  Settings_Parse(text.data(), text.size(), &s, problem, sizeof problem);
  if (std::strlen(problem) >= sizeof problem) std::abort();
  if (s.volume < 0 || s.volume > 10 || (s.mute & ~1) || (s.rumble & ~1) || (s.full_screen & ~1)) std::abort();
  if (s.mode_width < 0 || s.mode_height < 0 || s.window_width < 0 || s.window_height < 0) std::abort();
  if ((s.fire_toggle & ~1) || s.pace < 0 || s.pace >= SETTINGS_PACES) std::abort();
  for (const auto& buttons : s.pad)
    for (const uint8_t button : buttons)
      if (button > SETTINGS_PAD_RB) std::abort();
  // Conflicts are described within their buffer.
  char conflict[160];
  Settings_Conflicts(&s, conflict, sizeof conflict);
  if (std::strlen(conflict) >= sizeof conflict) std::abort();

  char written[4096];
  const size_t length = Settings_Format(&s, written, sizeof written);
  SETTINGS_TYP back;
  if (Settings_Parse(written, length, &back, nullptr, 0) != 0 || std::memcmp(&back, &s, sizeof s) != 0)
    std::abort();

  // The same through the file reader (no FIFO or folder here: a plain file).
  SETTINGS_TYP loaded;
  Settings_Load(Fuzz_Input_File(data, size), &loaded);
  if (size <= 8192 && std::memcmp(&loaded, &s, sizeof s) != 0) std::abort();
  return 0;
}
