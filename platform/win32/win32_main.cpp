// The program's entry on Windows: the wide command line in UTF-8 for the
// game's own main (renamed Game_Main for this build), a console to print to
// when started from one, and the places Windows keeps a player's files:
// the settings in %APPDATA%\Vortrel\settings, and for the installed game
// (marked by the file "installed" beside the program, which the installer
// writes) the best scores in %LOCALAPPDATA%\Vortrel and the data beside the
// program. The portable zip keeps its scores in the working folder, as on
// Linux.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_bridge.h"
#include "platform/win32/win32_text.h"

int Game_Main(int argc, char** argv);

namespace {

// Output goes where the parent sent it; a program started from a console
// with nowhere to print prints to that console.
void Attach_Parent_Console() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
  const bool has_out = out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
  const bool has_err = err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN;
  if (has_out && has_err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!has_out) std::freopen("CONOUT$", "w", stdout);
  if (!has_err) std::freopen("CONOUT$", "w", stderr);
}

std::string Known_Folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path) {
    char narrow[WIN_PATH_CAPACITY];
    if (Win_Narrow(path, narrow, sizeof narrow)) result = narrow;
  }
  CoTaskMemFree(path);
  return result;
}

// The folder the program is in, wide and in UTF-8.
std::wstring Program_Folder() {
  std::vector<wchar_t> path(WIN_PATH_CAPACITY);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return L"";
  std::wstring folder(path.data(), n);
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : folder.substr(0, slash);
}

bool Has_Option(const std::vector<std::string>& args, const char* name) {
  for (const std::string& a : args)
    if (a == name || a.compare(0, std::strlen(name) + 1, std::string(name) + "=") == 0) return true;
  return false;
}

}  // namespace

namespace {

int Copy_Known_Folder(const KNOWNFOLDERID& id, char* out, size_t capacity) {
  const std::string folder = Known_Folder(id);
  if (folder.empty() || folder.size() + 1 > capacity) return 0;
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return 1;
}

}  // namespace

int Win_Roaming_Folder(char* out, size_t capacity) {
  return Copy_Known_Folder(FOLDERID_RoamingAppData, out, capacity);
}

int Win_Profile_Folder(char* out, size_t capacity) {
  return Copy_Known_Folder(FOLDERID_Profile, out, capacity);
}

int wmain(int argc, wchar_t** wargv) {
  Attach_Parent_Console();
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    std::vector<char> narrow(std::wcslen(wargv[i]) * 4 + 1);
    Win_Narrow(wargv[i], narrow.data(), narrow.size());
    args.emplace_back(narrow.data());
  }
  if (!Has_Option(args, "--help") && !Has_Option(args, "--version")) Win_Audio_Open_Early();
  const std::wstring program_folder = Program_Folder();
  const bool installed =
      !program_folder.empty() &&
      GetFileAttributesW((program_folder + L"\\installed").c_str()) != INVALID_FILE_ATTRIBUTES;
  if (installed) {
    std::vector<char> narrow(program_folder.size() * 4 + 1);
    Win_Narrow(program_folder.c_str(), narrow.data(), narrow.size());
    if (!Has_Option(args, "--data")) {
      args.insert(args.begin() + 1, narrow.data());
      args.insert(args.begin() + 1, "--data");
    }
    const std::string local = Known_Folder(FOLDERID_LocalAppData);
    if (!Has_Option(args, "--scores") && !local.empty()) {
      const std::string folder = local + "\\Vortrel";
      wchar_t wide[WIN_PATH_CAPACITY];
      if (Win_Widen(folder.c_str(), wide, WIN_PATH_CAPACITY, 1)) CreateDirectoryW(wide, nullptr);
      args.insert(args.begin() + 1, folder + "\\hscores.dat");
      args.insert(args.begin() + 1, "--scores");
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const int status = Game_Main(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
