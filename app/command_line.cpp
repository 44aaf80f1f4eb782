// Options are read from one table: each row names the option, says whether
// it takes a value and stores what it was given.
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/user_folders.h"
#include "vortrel_version.h"

// Its text fields point into argv or are null, so nothing here is ever freed.
COMMAND_LINE_TYP command_line = {};

namespace {

// Stores an option; returns 0 when the value is not acceptable.
using Store = int (*)(COMMAND_LINE_TYP* options, const char* value);

struct Option {
  const char* name;
  const char* value_name;  // null: the option takes no value
  const char* help;
  // Gets a null value only from rows without a value_name, because the parser settles that before
  // calling it.
  Store store;
};

// WIDTHxHEIGHT, each a whole number from 1 to 99999 with nothing after it.
int Parse_Size(const char* text, int* width, int* height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  // strtol skips leading blanks and takes a sign, so a leading plus or space is refused by hand,
  // while a minus falls to the lower bound. With "800x600", w is 800 and end stops at the x. A
  // number too big for long comes back clamped and fails the upper bound.
  if (end == text || (*end != 'x' && *end != 'X') || w < 1 || w > 99999 || text[0] == '+' || text[0] == ' ')
    return 0;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  // The height must run to the end of the string, so "800x600x" and "800x" are both refused. The
  // two outputs are written after this point, so a refused size leaves the caller's mode as it
  // was.
  if (end == rest || *end != '\0' || h < 1 || h > 99999 || rest[0] == '+' || rest[0] == ' ') return 0;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return 1;
}

// Parser and usage text both walk these rows, so a new row is accepted and documented at once.
// Each store ends in its verdict: --window and --fullscreen clear each other, so the later one on
// the line wins, and the folder and file rows keep the pointer and refuse an empty string.
const Option kOptions[] = {
    {"--window", nullptr, "start in a window",
     [](COMMAND_LINE_TYP* o, const char*) -> int { return (o->window = 1, o->fullscreen = 0, 1); }},
    {"--fullscreen", nullptr, "start in full screen",
     [](COMMAND_LINE_TYP* o, const char*) -> int { return (o->fullscreen = 1, o->window = 0, 1); }},
    {"--mode", "WIDTHxHEIGHT", "start in this display mode (one the game offers)",
     [](COMMAND_LINE_TYP* o, const char* v) -> int {
       return Parse_Size(v, &o->mode_width, &o->mode_height);
     }},
    {"--data", "DIR", "read the artwork and sounds from DIR",
     [](COMMAND_LINE_TYP* o, const char* v) -> int { return (o->data_dir = v, *v != '\0'); }},
    {"--scores", "FILE", "keep the best scores in FILE",
     [](COMMAND_LINE_TYP* o, const char* v) -> int { return (o->scores_file = v, *v != '\0'); }},
    {"--record", "FILE", "record the first game played into FILE",
     [](COMMAND_LINE_TYP* o, const char* v) -> int { return (o->record_file = v, *v != '\0'); }},
    {"--play", "FILE", "play back a recorded game (any key ends it)",
     [](COMMAND_LINE_TYP* o, const char* v) -> int { return (o->play_file = v, *v != '\0'); }},
    {"--motion", "smooth|original", "draw the field at every refresh, or once a frame",
     [](COMMAND_LINE_TYP* o, const char* v) -> int {
       if (std::strcmp(v, "smooth") == 0) return (o->motion = SETTINGS_MOTION_SMOOTH, 1);
       if (std::strcmp(v, "original") == 0) return (o->motion = SETTINGS_MOTION_ORIGINAL, 1);
       // Any other word leaves motion unchanged; the match is exact, including case.
       return 0;
     }},
};

const Option* Find_Option(const char* name) {
  for (const Option& option : kOptions)
    if (std::strcmp(option.name, name) == 0) return &option;
  return nullptr;
}

}  // namespace

void Print_Usage(FILE* stream) {
  std::fprintf(stream, "Usage: vortrel [OPTION]...\n");
  std::fprintf(stream, "A space shooter. Without options it starts full screen in the desktop's mode.\n\n");
  // One column for every description, wide enough for the longest option.
  for (const Option& option : kOptions) {
    // "--motion smooth|original" fills the 24 columns used below exactly; a longer row would push
    // its own description out of line.
    char left[40];
    std::snprintf(left, sizeof left, "%s%s%s", option.name, option.value_name ? " " : "",
                  option.value_name ? option.value_name : "");
    std::fprintf(stream, "  %-24s  %s\n", left, option.help);
  }
  // Written by hand because the parser handles these two itself, before it looks in the table.
  std::fprintf(stream, "  %-24s  %s\n", "--help", "show this help and exit");
  std::fprintf(stream, "  %-24s  %s\n", "--version", "show the version and exit");
  std::fprintf(stream, "\nWhile it runs, Alt+Enter or F11 switches between full screen and a window.\n");
}

void Print_Controls(FILE* stream) {
  std::fprintf(stream, "\nKeys by default (the settings file rebinds them, up to four an action):\n ");
  // Starts at 1 for the space already printed after the newline.
  int column = 1;
  for (int a = 0; a < SETTINGS_ACTIONS; ++a) {
    char item[48];
    const char* key = Input_Key_Name(settings_action_keys[a]);
    std::snprintf(item, sizeof item, " %s = %s%s", settings_action_names[a], key ? key : "?",
                  a + 1 < SETTINGS_ACTIONS ? "," : "");
    const int length = static_cast<int>(std::strlen(item));
    // The length counts the item's leading space and comma. At column 70 an item of 9 would reach
    // 79, so it moves to a new line; one of 8 still fits.
    if (column + length > 78) {
      std::fprintf(stream, "\n ");
      column = 1;
    }
    std::fprintf(stream, "%s", item);
    column += length;
  }
  std::fprintf(stream, "\nGamepad buttons by default (A B X Y Start Back LB RB):\n ");
  for (int a = 0; a < SETTINGS_PAD_ACTIONS; ++a)
    std::fprintf(stream, " %s = %s%s", settings_pad_action_names[a],
                 Settings_Pad_Button_Name(settings_pad_defaults[a]),
                 a + 1 < SETTINGS_PAD_ACTIONS ? "," : "\n");
  std::fprintf(stream,
               "Assists, off by default:\n"
               "  fire_toggle = on (a press starts firing, the next stops it),\n"
               "  pace = 75 or 50 (a slower game; its best scores in a file of their own).\n");
  char path[FILE_PATH_CAPACITY];
  if (User_Settings_File(path, sizeof path) == 0)
    std::fprintf(stream, "Settings file: %s\n", path);
  else
    std::fprintf(stream, "Settings file: none (no HOME or XDG_CONFIG_HOME)\n");
}

// Works from left to right and stops at the first --help, --version or error, so options before
// that point are already stored when it returns.
int Parse_Command_Line(int argc, char** argv, COMMAND_LINE_TYP* options, FILE* out, FILE* err) {
  *options = COMMAND_LINE_TYP{};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0) {
      Print_Usage(out);
      Print_Controls(out);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::fprintf(out, "vortrel %s\n", VORTREL_VERSION);
      return 0;
    }
    // "--option=value" reads as "--option value".
    char name[32];
    // Stays null unless the argument holds an equals sign. "--data=" gives an empty string
    // instead, which counts as a value given and is then refused by the store.
    const char* value = nullptr;
    const char* equals = std::strchr(arg, '=');
    // The strict comparison leaves room for the terminator: at most 31 characters are copied. Only
    // the first equals sign splits, so "--data=a=b" names the folder "a=b".
    if (equals && static_cast<size_t>(equals - arg) < sizeof name) {
      std::memcpy(name, arg, equals - arg);
      name[equals - arg] = '\0';
      value = equals + 1;
    } else {
      // Cutting a long argument to 31 characters cannot create a false match, since every name in
      // the table is shorter.
      std::snprintf(name, sizeof name, "%s", arg);
      if (equals) name[0] = '\0';  // too long to be one of ours
    }
    const Option* option = Find_Option(name);
    if (!option) {
      std::fprintf(err, "vortrel: unknown option '%s'\n", arg);
      Print_Usage(err);
      return 2;
    }
    if (option->value_name && !value) {
      if (i + 1 >= argc) {
        std::fprintf(err, "vortrel: %s needs %s\n", option->name, option->value_name);
        Print_Usage(err);
        return 2;
      }
      // The next argument is consumed whatever it looks like, so "--data --window" names a folder
      // called "--window". Advancing i keeps the loop from reading it again as an option.
      value = argv[++i];
    } else if (!option->value_name && value) {
      std::fprintf(err, "vortrel: %s takes no value\n", option->name);
      Print_Usage(err);
      return 2;
    }
    // Options without a value always store successfully, so value is not null when the message
    // prints it.
    if (!option->store(options, value)) {
      std::fprintf(err, "vortrel: bad value '%s' for %s\n", value, option->name);
      Print_Usage(err);
      return 2;
    }
  }
  return -1;
}

// Stops at the first file that cannot be written, so one line is printed even if both would fail.
int Check_Command_Line_Files(const COMMAND_LINE_TYP* options, FILE* err) {
  // --play wins over --record: nothing is recorded then.
  const char* files[2][2] = {{"--record", options->play_file ? nullptr : options->record_file},
                             {"--scores", options->scores_file}};
  for (const auto& file : files) {
    if (!file[1]) continue;
    const int check = File_Check_Writable(file[1]);
    if (check == FILE_OK) continue;
    // errno has to be the one File_Check_Writable left, so no other call may come between the
    // check and this message.
    std::fprintf(err, "vortrel: %s %s: %s\n", file[0], file[1],
                 check == FILE_ERR_NOT_REGULAR ? "not a regular file" : std::strerror(errno));
    return 2;
  }
  return -1;
}
