// The command line on any words: each input is split at its zero bytes into
// arguments. Parsing must stay inside them, end with -1, 0 or 2, and say why
// on the error stream when it refuses; what it accepts is checked the way
// start-up checks the files it names (nothing is written).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every argument a string of its own, so a read past one is the sanitizer's to catch.
  std::vector<std::vector<char>> words(1, std::vector<char>{'v', 'o', 'r', 't', 'r', 'e', 'l', 0});
  std::vector<char> word;
  for (size_t i = 0; i < size && words.size() < 64; i++) {
    if (data[i] == 0) {
      word.push_back(0);
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  word.push_back(0);
  words.push_back(word);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  static char out_text[1 << 14], err_text[1 << 14];
  FILE* out = fmemopen(out_text, sizeof out_text, "w");
  FILE* err = fmemopen(err_text, sizeof err_text, "w");
  if (!out || !err) std::abort();
  COMMAND_LINE_TYP options;
  const int status = Parse_Command_Line(static_cast<int>(argv.size() - 1), argv.data(), &options, out, err);
  if (status != -1 && status != 0 && status != 2) std::abort();
  if (status == 2 && std::ftell(err) == 0) std::abort();  // a refusal always says why
  if (status == -1) {
    const int checked = Check_Command_Line_Files(&options, err);
    if (checked != -1 && checked != 2) std::abort();
  }
  std::fclose(out);
  std::fclose(err);
  return 0;
}
