// The Linux hosts' screenshots: a PNG file in the player's pictures folder.
#include "platform/linux/pictures.h"

#include <errno.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"

namespace {

// libpng calls this for each piece of the encoded stream; the io pointer is the vector that Encode
// hands to png_set_write_fn, so the pieces gather there in order.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// Memory needs no flushing, but a null flush callback would make libpng use its default one, which
// treats the io pointer as a FILE.
void Flush_Nothing(png_structp) {}

// The PNG file's bytes, made in memory so that the file is written whole
// through the safe writer. libpng reports errors by longjmp; everything it
// touches is plain data here.
int Encode(std::vector<unsigned char>* bytes, const uint8_t* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return 1;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call jumps back here with a nonzero value, so this one branch
  // cleans up for them all. `png` and `info` are not changed after setjmp, so both still hold
  // their values after the jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return 1;
  }
  png_set_write_fn(png, bytes, Append, Flush_Nothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Widening before the multiplication keeps the offset out of int range limits; at width 640, row
  // 2 starts at byte 3840.
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

// An existing folder we may write into.
bool Is_Folder(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts. Creating a file in a folder takes both write
  // and search permission.
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(path.c_str(), W_OK | X_OK) == 0;
}

int Copy_Out(const std::string& text, char* out, size_t capacity) {
  // Text that does not fit with its terminator is refused, never cut: 4095 characters are the most
  // for a 4096-byte buffer.
  if (!out || capacity == 0 || text.size() + 1 > capacity) return 1;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

int Screenshot_Write_PNG(const char* path, const uint8_t* rgb, int width, int height) {
  if (!rgb || width <= 0 || height <= 0 || !path) return 1;
  // Anything of that name, a link included, is someone's: another name then.
  struct stat there;
  // lstat looks at the link itself, so even a link that points nowhere counts as a taken name.
  if (lstat(path, &there) == 0) return 2;
  std::vector<unsigned char> bytes;
  if (Encode(&bytes, rgb, width, height) != 0) return 1;
  FILE_SAVE_TYP save;
  if (File_Save_Begin(path, 0644, &save) != FILE_OK) return 1;
  int result = save.exists ? 2 : File_Save_Write(&save, bytes.data(), bytes.size()) != FILE_OK;
  // Reached after a failed write or a taken name too, so each begun save is ended.
  File_Save_End(&save);
  return result;
}

int Screenshot_Parse_User_Dirs(const char* text, size_t length, const char* home, char* out,
                               size_t capacity) {
  if (out && capacity) out[0] = 0;
  if (!text || !out || capacity == 0) return 0;
  static const char kKey[] = "XDG_PICTURES_DIR";
  const size_t key_length = sizeof kKey - 1;
  std::string found;
  size_t p = 0;
  while (p < length) {
    size_t end = p;
    while (end < length && text[end] != '\n') ++end;
    // One line: optional blanks, the key, '=', a double-quoted value.
    size_t i = p;
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The strict comparison keeps memcmp inside the line and leaves at least one character after
    // the key; the test for '=' then rejects longer keys that merely start with this one.
    if (end - i > key_length && std::memcmp(text + i, kKey, key_length) == 0) {
      i += key_length;
      if (i < end && text[i] == '=')
        ++i;
      else
        i = end;
      if (i < end && text[i] == '"') {
        ++i;
        size_t close = i;
        while (close < end && text[close] != '"') ++close;
        // A value whose quote is not closed on its own line is ignored, and an entry found earlier
        // stands.
        if (close < end) {
          std::string value(text + i, close - i);
          // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures": substr(5) drops
          // "$HOME" and keeps the slash.
          if (value.compare(0, 6, "$HOME/") == 0 && home && home[0] == '/')
            found = std::string(home) + value.substr(5);
          else if (value == "$HOME" && home && home[0] == '/')
            found = home;
          else if (!value.empty() && value[0] == '/')
            found = value;
        }
      }
    }
    p = end + 1;
  }
  // An embedded zero byte would end the path early for C callers, naming a different folder.
  if (found.empty() || found.find('\0') != std::string::npos) return 0;
  if (Copy_Out(found, out, capacity) != 0) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

int Screenshot_Pictures_Folder(char* out, size_t capacity) {
  const char* home = std::getenv("HOME");
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures && pictures[0] == '/' && Is_Folder(pictures)) return Copy_Out(pictures, out, capacity);

  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs;
  if (config && config[0] == '/')
    dirs = std::string(config) + "/user-dirs.dirs";
  else if (home && home[0] == '/')
    dirs = std::string(home) + "/.config/user-dirs.dirs";
  if (!dirs.empty()) {
    char text[16384];
    size_t length = 0;
    char folder[4096];
    // The order matters: the read sets the length the parser needs, and the parser fills `folder`
    // before it is tested. Failure at any step falls through to the home folder.
    if (File_Read_Small(dirs.c_str(), text, sizeof text, &length) == FILE_OK &&
        Screenshot_Parse_User_Dirs(text, length, home, folder, sizeof folder) && Is_Folder(folder))
      return Copy_Out(folder, out, capacity);
  }
  if (home && home[0] == '/' && Is_Folder(home)) return Copy_Out(home, out, capacity);
  return 1;
}

int Host_Save_Picture(const char* name, const uint8_t* rgb, int width, int height, char* where,
                      size_t capacity) {
  char folder[4096];
  if (!name || Screenshot_Pictures_Folder(folder, sizeof folder) != 0) return HOST_PICTURE_NOT_SAVED;
  const std::string path = std::string(folder) + "/" + name;
  const int result = Screenshot_Write_PNG(path.c_str(), rgb, width, height);
  // Kept apart from other failures so that the caller can tell a taken name and try another.
  if (result == 2) return HOST_PICTURE_NAME_TAKEN;
  return result == 0 && Copy_Out(path, where, capacity) == 0 ? HOST_PICTURE_SAVED : HOST_PICTURE_NOT_SAVED;
}
