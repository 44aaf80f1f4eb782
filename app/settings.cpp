/*
 * Turns the player's settings into "key = value" text and back, and keeps that text in one file.
 * Settings_Load reads the file, Settings_Parse lays each understood line over the defaults, and
 * Settings_Conflicts then looks for keys and buttons that do two things at once. Settings_Save
 * goes the other way: it reads the stored file again under a lock, lays only the changed settings
 * over it, and writes the text Settings_Format makes. The tables at the top share the action's
 * index, which picks its name, default and list; an empty list stands for the default.
 */
#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/input.h"

// The order matters: Can_Meet takes 7 as next_ship and 8 as pause, and settings_pad_action_of
// points at 4 to 7. The names are also the keys of the file, so after a rename the line in a
// player's old file is no longer understood.
const char* const settings_action_names[SETTINGS_ACTIONS] = {
    "turn_left", "turn_right", "thrust", "reverse", "fire", "bomb", "warp", "next_ship", "pause"};
const uint8_t settings_action_keys[SETTINGS_ACTIONS] = {
    DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN, DIK_LCONTROL, DIK_TAB, DIK_INSERT, DIK_SPACE, DIK_P};

// SETTINGS_TYP keeps the index into this table, not the percentage: "pace = 75" is stored as 1.
const int settings_pace_percent[SETTINGS_PACES] = {100, 75, 50};
// Goes by the same index as the percentages: 30 ms at 100 percent becomes 30 * 100 / 75 = 40 and
// 30 * 100 / 50 = 60.
const int settings_pace_frame_ms[SETTINGS_PACES] = {30, 40, 60};
const char* const settings_pad_action_names[SETTINGS_PAD_ACTIONS] = {"pad_fire", "pad_bomb", "pad_warp",
                                                                     "pad_next_ship"};
const uint8_t settings_pad_defaults[SETTINGS_PAD_ACTIONS] = {SETTINGS_PAD_A, SETTINGS_PAD_B, SETTINGS_PAD_X,
                                                             SETTINGS_PAD_Y};
// Where each pad action stands in settings_action_names (fire, bomb, warp, next_ship), so that
// Can_Meet can judge buttons as it judges keys.
const int settings_pad_action_of[SETTINGS_PAD_ACTIONS] = {4, 5, 6, 7};

namespace {

enum { MAX_FILE_BYTES = 8192, MAX_SIZE = 16384 };

const char* const kPadButtonNames[] = {"A", "B", "X", "Y", "Start", "Back", "LB", "RB"};

// A whole number of 1 to 5 digits from `text` to `end`.
int Parse_Number(const char* text, const char* end, int* value) {
  // Five digits keep n at 99999 or below, far from overflowing a 32-bit int. The caller's range
  // check comes afterwards.
  if (text == end || end - text > 5) return 0;
  int n = 0;
  for (const char* p = text; p < end; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + (*p - '0');
  }
  *value = n;
  return 1;
}

// WIDTHxHEIGHT, each 1..16384.
int Parse_Size(const char* text, const char* end, int* width, int* height) {
  const char* x = text;
  while (x < end && *x != 'x') ++x;
  int w = 0, h = 0;
  // The test for a missing x comes first, so x + 1 is formed only when it is still within the
  // text. "640x480x2" fails because its second part, "480x2", is not all digits.
  if (x == end || !Parse_Number(text, x, &w) || !Parse_Number(x + 1, end, &h)) return 0;
  if (w < 1 || h < 1 || w > MAX_SIZE || h > MAX_SIZE) return 0;
  *width = w;
  *height = h;
  return 1;
}

int Equals(const char* text, const char* end, const char* word) {
  const size_t n = std::strlen(word);
  // The text is not zero-terminated, so the lengths are compared first and memcmp stays within it.
  // The match is exact, case included: "On" is not "on".
  return static_cast<size_t>(end - text) == n && std::memcmp(text, word, n) == 0;
}

int Parse_Switch(const char* text, const char* end, int* value) {
  // The comma expression stores the value and yields 1 for the return; the other parsers here use
  // the same form.
  if (Equals(text, end, "on")) return (*value = 1, 1);
  if (Equals(text, end, "off")) return (*value = 0, 1);
  return 0;
}

// A gamepad button by its name (either case): SETTINGS_PAD_A.., 0 for none.
int Pad_Button_Of_Name(const char* name, size_t length) {
  for (int b = 0; b < 8; ++b) {
    const char* known = kPadButtonNames[b];
    size_t i = 0;
    for (; i < length && known[i]; ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      char k = known[i];
      if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
      if (c != k) break;
    }
    // Both names must end together: "L" runs out while "LB" still has a letter, so it does not
    // match. The code is the index plus one, which leaves 0 free for no button.
    if (i == length && !known[i]) return b + 1;
  }
  return 0;
}

// "LeftCtrl, Z" or "A, RB": one to `capacity` names, each known to `code_of`
// (nonzero), into `out` (zeros after them). The default alone is kept as no
// list, as the defaults are. 0, and `out` untouched, for an unknown name, an
// empty item or too many.
static_assert(SETTINGS_ACTION_KEYS <= 8 && SETTINGS_PAD_BUTTONS <= 8, "a list fits Parse_List's");
// The list is built in a local array and copied out only once every name has passed. `text` must
// come with its outer blanks trimmed, as Settings_Parse leaves it.
int Parse_List(const char* text, const char* end, int (*code_of)(const char*, size_t), int default_code,
               uint8_t* out, int capacity) {
  uint8_t list[8] = {};
  int count = 0;
  while (text < end) {
    const char* comma = text;
    while (comma < end && *comma != ',') ++comma;
    const char* name = text;
    const char* name_end = comma;
    while (name < name_end && (*name == ' ' || *name == '\t')) ++name;
    while (name_end > name && (name_end[-1] == ' ' || name_end[-1] == '\t')) --name_end;
    const int code = code_of(name, static_cast<size_t>(name_end - name));
    // Fullness is tested before storing, so with a capacity of 4 it is the fifth name that fails
    // the line.
    if (!code || count == capacity) return 0;
    list[count++] = static_cast<uint8_t>(code);
    text = comma < end ? comma + 1 : end;
    // For "A," the rest after the comma is empty and the loop would end as if the list were whole;
    // this makes it an error instead.
    if (comma < end && text == end) return 0;  // a name missing after the last comma
  }
  if (count == 0) return 0;
  // "pad_fire = A" therefore gives the same zeros as no line at all, and the comparison in
  // Lay_Changes sees no difference between the two. "A, RB" keeps both, the default included.
  if (count == 1 && list[0] == default_code) list[0] = 0;
  // The whole capacity is copied, zeros included, so a shorter list leaves no entries of an
  // earlier, longer one behind.
  std::memcpy(out, list, static_cast<size_t>(capacity));
  return 1;
}

const char* const kMotionNames[] = {"auto", "smooth", "original"};  // by SETTINGS_MOTION_*

int Parse_Motion(const char* text, const char* end, int* motion) {
  for (int m = 0; m < 3; ++m)
    if (Equals(text, end, kMotionNames[m])) return (*motion = m, 1);
  return 0;
}

// The assists and the gamepad's buttons: fire_toggle, pace, pad_*.
int Parse_Assist_Line(const char* key, const char* key_end, const char* value, const char* end,
                      SETTINGS_TYP* s) {
  if (Equals(key, key_end, "fire_toggle")) return Parse_Switch(value, end, &s->fire_toggle);
  if (Equals(key, key_end, "pace")) {
    for (int p = 0; p < SETTINGS_PACES; ++p) {
      char percent[8];
      // The value is compared as text with each offered percentage, so "075" and "75%" are refused
      // along with 60.
      std::snprintf(percent, sizeof percent, "%d", settings_pace_percent[p]);
      if (Equals(value, end, percent)) return (s->pace = p, 1);
    }
    return 0;
  }
  // A key that names an action settles the line: a bad list returns 0 at once and no other key is
  // tried.
  for (int a = 0; a < SETTINGS_PAD_ACTIONS; ++a)
    if (Equals(key, key_end, settings_pad_action_names[a]))
      return Parse_List(value, end, Pad_Button_Of_Name, settings_pad_defaults[a], s->pad[a],
                        SETTINGS_PAD_BUTTONS);
  return 0;
}

// One "key = value" (blanks already trimmed); 0 when it is not understood.
int Parse_Line(const char* key, const char* key_end, const char* value, const char* end, SETTINGS_TYP* s) {
  if (Equals(key, key_end, "mode")) {
    // A size of 0 x 0 stands for the desktop's mode. Parse_Size refuses zero sides, so a written
    // size cannot be mistaken for it.
    if (Equals(value, end, "desktop")) return (s->mode_width = s->mode_height = 0, 1);
    return Parse_Size(value, end, &s->mode_width, &s->mode_height);
  }
  if (Equals(key, key_end, "display")) {
    if (Equals(value, end, "fullscreen")) return (s->full_screen = 1, 1);
    if (Equals(value, end, "window")) return (s->full_screen = 0, 1);
    return 0;
  }
  if (Equals(key, key_end, "window")) {
    if (Equals(value, end, "mode")) return (s->window_width = s->window_height = 0, 1);
    return Parse_Size(value, end, &s->window_width, &s->window_height);
  }
  if (Equals(key, key_end, "volume")) {
    int v = 0;
    // Parse_Number takes digits only, so a negative volume already fails there and just the upper
    // limit is left to test.
    if (!Parse_Number(value, end, &v) || v > 10) return 0;
    return (s->volume = v, 1);
  }
  if (Equals(key, key_end, "mute")) return Parse_Switch(value, end, &s->mute);
  if (Equals(key, key_end, "rumble")) return Parse_Switch(value, end, &s->rumble);
  for (int a = 0; a < SETTINGS_ACTIONS; ++a)
    if (Equals(key, key_end, settings_action_names[a]))
      return Parse_List(value, end, Input_Key_Code_Of_Name, settings_action_keys[a], s->keys[a],
                        SETTINGS_ACTION_KEYS);
  if (Equals(key, key_end, "motion")) return Parse_Motion(value, end, &s->motion);
  if (Equals(key, key_end, "radar")) {
    if (Equals(value, end, "standard")) return (s->radar_safe = 0, 1);
    if (Equals(value, end, "safe")) return (s->radar_safe = 1, 1);
    return 0;
  }
  // The last group of keys; an unknown key falls through it as well and comes back as 0.
  return Parse_Assist_Line(key, key_end, value, end, s);
}

// The carriage return counts as a blank so that files with CRLF line ends read the same; the
// newline is missing because lines are split at it.
int Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

// The fields not set here stay zero, and zero has a meaning in each: desktop mode, a window of the
// mode's size, sound not muted, standard radar, automatic motion, full pace and empty lists.
SETTINGS_TYP Settings_Defaults() {
  SETTINGS_TYP s{};
  s.full_screen = 1;
  s.volume = 10;
  s.rumble = 1;
  return s;
}

// Returns the number of lines not understood and describes the first in `problem`, which may be
// null. When a setting appears twice, the later valid line wins.
int Settings_Parse(const char* text, size_t length, SETTINGS_TYP* out, char* problem, size_t capacity) {
  *out = Settings_Defaults();
  if (problem && capacity) problem[0] = 0;
  int problems = 0;
  size_t p = 0;
  int line_number = 0;
  while (p < length) {
    // Blank and comment lines are counted too, so the number in the message is the one an editor
    // shows.
    ++line_number;
    size_t end = p;
    while (end < length && text[end] != '\n') ++end;
    const char* line = text + p;
    const char* stop = text + end;
    p = end + 1;
    // A # ends the line wherever it stands, even after a value: "volume = 7 # loud" is read as
    // "volume = 7".
    for (const char* c = line; c < stop; ++c)
      if (*c == '#') {
        stop = c;
        break;
      }
    while (line < stop && Blank(*line)) ++line;
    while (stop > line && Blank(stop[-1])) --stop;
    if (line == stop) continue;

    // The first = divides the line. Without one, as in "volume 7", the test below counts the line
    // as a problem.
    const char* equals = line;
    while (equals < stop && *equals != '=') ++equals;
    const char* key_end = equals;
    while (key_end > line && Blank(key_end[-1])) --key_end;
    const char* value = equals < stop ? equals + 1 : stop;
    while (value < stop && Blank(*value)) ++value;

    // A wrong line changes nothing: the setting keeps what it had.
    SETTINGS_TYP attempt = *out;
    if (equals < stop && Parse_Line(line, key_end, value, stop, &attempt)) {
      *out = attempt;
      continue;
    }
    if (problems++ == 0 && problem && capacity) {
      // The line is not zero-terminated, so the precision given to %.*s is what stops the copy,
      // after 40 characters at most.
      const int shown = static_cast<int>(stop - line < 40 ? stop - line : 40);
      std::snprintf(problem, capacity, "line %d not understood: %.*s", line_number, shown, line);
      for (char* c = problem; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32 || static_cast<unsigned char>(*c) > 126) *c = '?';
    }
  }
  return problems;
}

// Writes every setting, defaults included, in the form Settings_Parse reads. Returns the length
// without the terminating zero; text that does not fit is cut off.
size_t Settings_Format(const SETTINGS_TYP* s, char* out, size_t capacity) {
  char mode[32], window[32];
  if (s->mode_width > 0 && s->mode_height > 0)
    std::snprintf(mode, sizeof mode, "%dx%d", s->mode_width, s->mode_height);
  else
    std::snprintf(mode, sizeof mode, "desktop");
  if (s->window_width > 0 && s->window_height > 0)
    std::snprintf(window, sizeof window, "%dx%d", s->window_width, s->window_height);
  else
    std::snprintf(window, sizeof window, "mode");
  const int n =
      std::snprintf(out, capacity,
                    "# Vortrel's settings, written by the game when they change.\n"
                    "# A line it does not understand is left at its default.\n"
                    "\n"
                    "# Display mode: desktop, 640x480, 800x600, 1024x768, 1280x1024 or 1600x1200\n"
                    "mode = %s\n"
                    "# fullscreen or window (Alt+Enter or F11 switches)\n"
                    "display = %s\n"
                    "# The window's size, WIDTHxHEIGHT, or mode for the display mode's size\n"
                    "window = %s\n"
                    "# Volume from 0 (silent) to 10 (full); - and = change it in the game\n"
                    "volume = %d\n"
                    "# Mute: on silences the sound, off lets it play; M switches\n"
                    "mute = %s\n"
                    "# The gamepad shakes on crashes and blasts: on or off\n"
                    "rumble = %s\n"
                    "# Radar and energy bar colours: standard, or safe (told apart by colour-blind eyes)\n"
                    "radar = %s\n",
                    mode, s->full_screen ? "fullscreen" : "window", window, s->volume, s->mute ? "on" : "off",
                    s->rumble ? "on" : "off", s->radar_safe ? "safe" : "standard");
  if (n < 0) return 0;
  // snprintf returns the length the whole text would have had, so a cut text is clamped: with a
  // capacity of 100 and n = 900, used becomes 99, the place of the terminating zero.
  size_t used = static_cast<size_t>(n) < capacity ? static_cast<size_t>(n) : (capacity ? capacity - 1 : 0);
  // Must come before the first add, where capacity - 1 would wrap around for a capacity of 0.
  if (capacity == 0) return 0;
  // Appends what fits, always terminated.
  const auto add = [&](const char* text) {
    size_t length = std::strlen(text);
    // used never exceeds capacity - 1, so the subtraction cannot wrap; once the buffer is full,
    // further calls add 0 bytes.
    if (length > capacity - 1 - used) length = capacity - 1 - used;
    std::memcpy(out + used, text, length);
    used += length;
    out[used] = 0;
  };
  add("# Motion: smooth draws the field at every display refresh between the game's frames,\n"
      "# original shows each frame as it comes, auto is smooth at 50 Hz or more\nmotion = ");
  add(kMotionNames[s->motion >= 0 && s->motion < 3 ? s->motion : SETTINGS_MOTION_AUTO]);
  add("\n");
  add("# The keys of each action, up to four, named as on a US keyboard (LeftCtrl, Z, Insert,\n"
      "# Space, Left, Enter, F1, Keypad0); P, M, - and = as printed on yours\n");
  for (int a = 0; a < SETTINGS_ACTIONS; ++a) {
    add(settings_action_names[a]);
    add(" =");
    const uint8_t* keys = s->keys[a];
    // The elements after the first are zero, which is what ends the loop below for a default.
    const uint8_t defaults[SETTINGS_ACTION_KEYS] = {settings_action_keys[a]};
    // An empty list is written out as its default key, so the player sees what is in force;
    // Parse_List turns that single default back into an empty list.
    if (!keys[0]) keys = defaults;
    for (int k = 0; k < SETTINGS_ACTION_KEYS && keys[k]; ++k) {
      add(k ? ", " : " ");
      const char* name = Input_Key_Name(keys[k]);
      add(name ? name : "?");
    }
    add("\n");
  }
  add("# Fire held for you: on, and a press of fire starts firing, the next one stops it\n");
  add(s->fire_toggle ? "fire_toggle = on\n" : "fire_toggle = off\n");
  add("# The game's pace in percent: 100, or 75 or 50 for a slower game (its best scores apart)\n");
  char pace[32];
  // An index outside the table falls back to 0, which is 100 percent.
  const int p = s->pace >= 0 && s->pace < SETTINGS_PACES ? s->pace : 0;
  std::snprintf(pace, sizeof pace, "pace = %d\n", settings_pace_percent[p]);
  add(pace);
  add("# The gamepad's buttons of each action, up to four: A, B, X, Y, Start, Back, LB, RB\n");
  for (int a = 0; a < SETTINGS_PAD_ACTIONS; ++a) {
    add(settings_pad_action_names[a]);
    add(" =");
    const uint8_t* buttons = s->pad[a];
    const uint8_t defaults[SETTINGS_PAD_BUTTONS] = {settings_pad_defaults[a]};
    if (!buttons[0]) buttons = defaults;
    for (int b = 0; b < SETTINGS_PAD_BUTTONS && buttons[b]; ++b) {
      add(b ? ", " : " ");
      add(Settings_Pad_Button_Name(buttons[b]));
    }
    add("\n");
  }
  return used;
}

const char* Settings_Pad_Button_Name(int button) {
  return button >= 1 && button <= 8 ? kPadButtonNames[button - 1] : "?";
}

namespace {

// An action's keys or buttons as the game reads them: its list, else its
// default. Returns how many.
int In_Force(const uint8_t* list, int capacity, int default_code, uint8_t* out) {
  // Clears the whole output first, so the entries after the returned count are zero.
  std::memset(out, 0, static_cast<size_t>(capacity));
  if (!list[0]) return (out[0] = static_cast<uint8_t>(default_code), 1);
  int n = 0;
  while (n < capacity && list[n]) out[n] = list[n], ++n;
  return n;
}

// The keys the game keeps for itself on every screen, whatever the bindings:
// bound to an action as well, such a key does both.
struct FixedKey {
  int code;
  // Stands after "and" in the conflict message, in the place where another action's name would go.
  const char* does;
};
const FixedKey kFixedKeys[] = {
    {DIK_ESCAPE, "quit"},          {DIK_M, "mute"},           {DIK_MINUS, "volume down"},
    {DIK_SUBTRACT, "volume down"}, {DIK_EQUALS, "volume up"}, {DIK_ADD, "volume up"},
    {DIK_F11, "full screen"},      {DIK_F12, "screenshot"},   {DIK_PAUSE, "pause"},
};

// next_ship acts only while the ship is lost, every other action of a flight
// only while it flies: those pairs never meet. Pause meets everything.
constexpr int kPauseAction = 8;

int Can_Meet(int a, int b) {
  const int next_ship = 7, pause = kPauseAction;
  // Pause is tested first, because the comparison below would keep it apart from next_ship.
  // Otherwise two actions meet when both or neither are next_ship: fire (4) and bomb (5) do, fire
  // and next_ship (7) do not.
  if (a == pause || b == pause) return 1;
  return (a == next_ship) == (b == next_ship);
}

}  // namespace

// Returns how many double bindings there are and describes only the first. The settings are left
// as they are, since a double binding is allowed.
int Settings_Conflicts(const SETTINGS_TYP* s, char* problem, size_t capacity) {
  int conflicts = 0;
  if (problem && capacity) problem[0] = 0;
  const auto note = [&](const char* what, const char* first, const char* second) {
    if (conflicts++ == 0 && problem && capacity)
      std::snprintf(problem, capacity, "%s is bound to both %s and %s; both are kept, so it does both", what,
                    first, second);
  };
  for (int a = 0; a < SETTINGS_ACTIONS; ++a) {
    uint8_t ka[SETTINGS_ACTION_KEYS];
    const int na = In_Force(s->keys[a], SETTINGS_ACTION_KEYS, settings_action_keys[a], ka);
    // Starting at a + 1 looks at each pair of actions once and never compares an action with
    // itself.
    for (int b = a + 1; b < SETTINGS_ACTIONS; ++b) {
      if (!Can_Meet(a, b)) continue;
      uint8_t kb[SETTINGS_ACTION_KEYS];
      const int nb = In_Force(s->keys[b], SETTINGS_ACTION_KEYS, settings_action_keys[b], kb);
      for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
          if (ka[i] == kb[j]) {
            const char* name = Input_Key_Name(ka[i]);
            note(name ? name : "a key", settings_action_names[a], settings_action_names[b]);
          }
    }
    // The Pause key bound to the pause action is let through, as both do the same thing; bound to
    // another action it is noted.
    for (int i = 0; i < na; ++i)
      for (const FixedKey& fixed : kFixedKeys)
        if (ka[i] == fixed.code && !(fixed.code == DIK_PAUSE && a == kPauseAction)) {
          const char* name = Input_Key_Name(ka[i]);
          note(name ? name : "a key", settings_action_names[a], fixed.does);
        }
  }
  for (int a = 0; a < SETTINGS_PAD_ACTIONS; ++a) {
    uint8_t ba[SETTINGS_PAD_BUTTONS];
    const int na = In_Force(s->pad[a], SETTINGS_PAD_BUTTONS, settings_pad_defaults[a], ba);
    // Start on any pad action is noted as a clash with pausing, much as the fixed keys are above.
    for (int i = 0; i < na; ++i)
      if (ba[i] == SETTINGS_PAD_START) note("Start", settings_pad_action_names[a], "pause");
    for (int b = a + 1; b < SETTINGS_PAD_ACTIONS; ++b) {
      // The pad's own indexes must be translated first: pad_fire 0 becomes 4 and pad_next_ship 3
      // becomes 7, so one button may serve both without a note.
      if (!Can_Meet(settings_pad_action_of[a], settings_pad_action_of[b])) continue;
      uint8_t bb[SETTINGS_PAD_BUTTONS];
      const int nb = In_Force(s->pad[b], SETTINGS_PAD_BUTTONS, settings_pad_defaults[b], bb);
      for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
          if (ba[i] == bb[j])
            note(Settings_Pad_Button_Name(ba[i]), settings_pad_action_names[a], settings_pad_action_names[b]);
    }
  }
  return conflicts;
}

// *out holds usable settings whatever happens. 1 means the file was read with no wrong line and no
// double binding; a missing file gives 0 as well.
int Settings_Load(const char* path, SETTINGS_TYP* out) {
  *out = Settings_Defaults();
  // One static buffer serves every call, so two loads must not run at the same time.
  static char text[MAX_FILE_BYTES];
  size_t length = 0;
  const int result = File_Read_Small(path, text, sizeof text, &length);
  // A file in the way of a folder of the path: the settings cannot exist either.
  if (result == FILE_ERR_MISSING || (result == FILE_ERR_UNREADABLE && errno == ENOTDIR)) {
    // A folder the file cannot be made in: said now, not at the first change.
    if (File_Check_Writable(path) != FILE_OK && errno != ENOTDIR)
      std::fprintf(stderr, "vortrel: settings %s cannot be made (%s); changes in this run will not be kept\n",
                   path, std::strerror(errno));
    return 0;
  }
  if (result != FILE_OK) {
    const char* why = result == FILE_ERR_NOT_REGULAR ? "is not a regular file"
                      : result == FILE_ERR_TOO_LARGE ? "is too large"
                                                     : "cannot be read";
    std::fprintf(stderr, "vortrel: settings %s %s; using the defaults\n", path, why);
    return 0;
  }
  // Said now rather than at the first change: the player's file stays as it is.
  if (File_Check_Writable(path) != FILE_OK)
    std::fprintf(stderr, "vortrel: settings %s is read-only; changes in this run will not be kept\n", path);
  char problem[160];
  const int problems = Settings_Parse(text, length, out, problem, sizeof problem);
  // One line each, the first case named and how many more there are.
  char more[64] = "";
  // The first wrong line is named in full, so the suffix counts the rest: 3 problems give "and 2
  // more lines", 2 give "and 1 more line".
  if (problems > 1)
    std::snprintf(more, sizeof more, " (and %d more line%s not understood)", problems - 1,
                  problems > 2 ? "s" : "");
  if (problems)
    std::fprintf(stderr, "vortrel: settings %s: %s%s; those settings keep their defaults\n", path, problem,
                 more);
  // Reuses `problem`, so the parse message must have been printed before this call.
  const int conflicts = Settings_Conflicts(out, problem, sizeof problem);
  // Cleared so that the count of wrong lines does not turn up again behind a single conflict.
  more[0] = 0;
  if (conflicts > 1)
    std::snprintf(more, sizeof more, " (and %d more key%s or button%s bound twice)", conflicts - 1,
                  conflicts > 2 ? "s" : "", conflicts > 2 ? "s" : "");
  if (conflicts) std::fprintf(stderr, "vortrel: settings %s: %s%s\n", path, problem, more);
  return problems || conflicts ? 0 : 1;
}

namespace {

// The keys in which `after` differs from `before`, laid over *stored.
void Lay_Changes(const SETTINGS_TYP& before, const SETTINGS_TYP& after, SETTINGS_TYP* stored) {
  // Width and height travel as a pair: if only the height changed, both are copied, so a size is
  // never mixed from two games. A field added to SETTINGS_TYP needs its own step in this function,
  // or its changes are not stored.
  if (after.mode_width != before.mode_width || after.mode_height != before.mode_height) {
    stored->mode_width = after.mode_width;
    stored->mode_height = after.mode_height;
  }
  if (after.full_screen != before.full_screen) stored->full_screen = after.full_screen;
  if (after.window_width != before.window_width || after.window_height != before.window_height) {
    stored->window_width = after.window_width;
    stored->window_height = after.window_height;
  }
  // If this game went from volume 10 to 7 while another stored mute = on, the file ends up with 7
  // and on.
  if (after.volume != before.volume) stored->volume = after.volume;
  if (after.mute != before.mute) stored->mute = after.mute;
  if (after.rumble != before.rumble) stored->rumble = after.rumble;
  if (after.radar_safe != before.radar_safe) stored->radar_safe = after.radar_safe;
  if (after.motion != before.motion) stored->motion = after.motion;
  // The keys of all actions count as one setting: changing one action's list stores the whole
  // table.
  if (std::memcmp(after.keys, before.keys, sizeof after.keys) != 0)
    std::memcpy(stored->keys, after.keys, sizeof after.keys);
  if (after.fire_toggle != before.fire_toggle) stored->fire_toggle = after.fire_toggle;
  if (after.pace != before.pace) stored->pace = after.pace;
  if (std::memcmp(after.pad, before.pad, sizeof after.pad) != 0)
    std::memcpy(stored->pad, after.pad, sizeof after.pad);
}

// Returns 0 so that Settings_Save can report and fail in a single statement.
int Not_Written(const char* path, const char* reason) {
  std::fprintf(stderr, "vortrel: cannot write the settings to %s: %s\n", path, reason);
  return 0;
}

}  // namespace

// `before` is the state that changes are measured from and `after` the state wanted now. Returns 1
// when the file was written or there was nothing to write, 0 after a message. Once File_Save_Begin
// has succeeded, every way out goes through File_Save_End.
int Settings_Save(const char* path, const SETTINGS_TYP* before, const SETTINGS_TYP* after) {
  if (std::memcmp(before, after, sizeof *before) == 0) return 1;

  // The folders of the path itself (a link's target folder must be there).
  if (File_Make_Folders_For(path) != FILE_OK) return Not_Written(path, std::strerror(errno));
  FILE_SAVE_TYP save;
  const int begun = File_Save_Begin(path, 0600, &save);
  if (begun != FILE_OK)
    return Not_Written(path, begun == FILE_ERR_NOT_REGULAR ? "not a regular file" : std::strerror(errno));

  // What is stored now, under the lock: another game's changes stay.
  static char text[MAX_FILE_BYTES];
  size_t length = 0;
  SETTINGS_TYP stored = Settings_Defaults();
  const int read = File_Read_Small(save.target, text, sizeof text, &length);
  // A file too large to read leaves `stored` at the defaults, so its contents survive only in the
  // copy set aside.
  int keep_aside = read == FILE_ERR_TOO_LARGE;
  // The understood lines still reach `stored`; one wrong line is enough to have the old file kept
  // aside as well.
  if (read == FILE_OK) keep_aside = Settings_Parse(text, length, &stored, nullptr, 0) > 0;
  // Saved at once, because File_Save_End may change errno before the message is made.
  const int reason = errno;
  // A missing file is no failure: the changes are then laid over the defaults.
  if (read != FILE_OK && read != FILE_ERR_MISSING && !keep_aside) {
    File_Save_End(&save);
    return Not_Written(path, read == FILE_ERR_NOT_REGULAR ? "not a regular file" : std::strerror(reason));
  }
  if (keep_aside) {
    // Lines this game does not understand are never written over.
    char aside[FILE_PATH_CAPACITY];
    // Has to succeed before the new text is written; otherwise the save is given up and the lines
    // not understood stay in place.
    if (File_Save_Set_Aside(&save, aside, sizeof aside) != FILE_OK) {
      const int why = errno;
      File_Save_End(&save);
      return Not_Written(path, std::strerror(why));
    }
    std::fprintf(stderr, "vortrel: settings %s could not be read whole; it was kept as %s\n", save.target,
                 aside);
  }
  Lay_Changes(*before, *after, &stored);
  char out[4096];
  const size_t out_length = Settings_Format(&stored, out, sizeof out);
  const int written = File_Save_Write(&save, out, out_length);
  // Taken before File_Save_End for the same reason as above: its own calls could replace the cause
  // of a failed write.
  const int why = errno;
  File_Save_End(&save);
  if (written != FILE_OK) return Not_Written(path, std::strerror(why));
  return 1;
}
