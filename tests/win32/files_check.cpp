// The Windows host's safe writer (platform/win32/win32_files.cpp) on its
// own, run under Wine by wine_test.sh in the unpacked game's folder (a name
// with accents and CJK letters): new files in new folders, replaced files,
// a read-only file, a folder and a device refused, the lock waited for and
// given up after its time, set-aside names, and stale temporaries of a gone
// process removed while a running one's stay. Prints each failure; exit
// status 1 if any.
//   vortrel_files_check.exe            (run in an empty scratch folder)
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/win32/win32_bridge.h"

namespace {

int failures;
volatile LONG holds;  // end-signal holds open now

#define CHECK(condition)                                                         \
  do {                                                                           \
    if (!(condition)) {                                                          \
      std::printf("FAIL line %d: %s (errno %d)\n", __LINE__, #condition, errno); \
      failures++;                                                                \
    }                                                                            \
  } while (0)

std::wstring Wide(const std::string& path) {
  wchar_t out[4096];
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, out, 4096);
  for (wchar_t* p = out; *p; ++p)
    if (*p == L'/') *p = L'\\';
  return out;
}

std::string Read(const std::string& path) {
  char buffer[256];
  size_t length = 0;
  if (File_Read_Small(path.c_str(), buffer, sizeof buffer, &length) != FILE_OK) return "<unreadable>";
  return std::string(buffer, length);
}

int Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names in the working folder that begin with `prefix` and end with `suffix`.
int Count(const std::string& prefix, const char* suffix) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = Wide(prefix) + L"*" + Wide(suffix);
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do n++;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return n;
}

struct HOLDER {
  const char* path;
  DWORD ms;  // how long the save stays open
  HANDLE begun;
};

DWORD WINAPI Hold_Save(void* argument) {
  HOLDER* holder = static_cast<HOLDER*>(argument);
  FILE_SAVE_TYP save;
  const int begun = File_Save_Begin(holder->path, 0666, &save);
  SetEvent(holder->begun);
  if (begun != FILE_OK) return 1;
  Sleep(holder->ms);
  File_Save_End(&save);
  return 0;
}

// Another save of `path` holds the lock for `ms`; the time this one waited.
ULONGLONG Wait_Behind(const char* path, DWORD ms, int* result) {
  HOLDER holder = {path, ms, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, Hold_Save, &holder, 0, nullptr);
  WaitForSingleObject(holder.begun, INFINITE);
  const ULONGLONG start = GetTickCount64();
  FILE_SAVE_TYP save;
  *result = File_Save_Begin(path, 0666, &save);
  const ULONGLONG waited = GetTickCount64() - start;
  if (*result == FILE_OK) File_Save_End(&save);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(holder.begun);
  return waited;
}

// A process of this program: `suspended` keeps it running until resumed.
PROCESS_INFORMATION Start_Child(int suspended) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t command[MAX_PATH + 16];
  std::swprintf(command, MAX_PATH + 16, L"\"%ls\" child", self);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  CreateProcessW(self, command, nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0, nullptr, nullptr,
                 &startup, &process);
  return process;
}

void Make(const std::string& path, const char* text) {
  CHECK(File_Write_Atomic(path.c_str(), text, std::strlen(text)) == FILE_OK);
}

}  // namespace

void Win_Hold_End_Signals() {
  InterlockedIncrement(&holds);
}

void Win_Release_End_Signals() {
  InterlockedDecrement(&holds);
}

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"child") == 0) return 0;

  // A new file in folders not there yet; then replaced. Nothing left beside.
  Make("new/deeper/scores.dat", "one");
  CHECK(Read("new/deeper/scores.dat") == "one");
  Make("new/deeper/scores.dat", "two, longer");
  CHECK(Read("new/deeper/scores.dat") == "two, longer");
  CHECK(Count("new/deeper/scores.dat.", ".tmp") == 0);
  CHECK(!Exists("new/deeper/scores.dat.lock"));
  CHECK(holds == 0);

  // The read-only attribute: nobody may write it, and it stays as it is.
  Make("kept.dat", "mine");
  SetFileAttributesW(Wide("kept.dat").c_str(), FILE_ATTRIBUTE_READONLY);
  errno = 0;
  CHECK(File_Write_Atomic("kept.dat", "x", 1) == FILE_ERR_UNWRITABLE && errno == EACCES);
  CHECK(File_Check_Writable("kept.dat") == FILE_ERR_UNWRITABLE);
  CHECK(Read("kept.dat") == "mine");
  SetFileAttributesW(Wide("kept.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
  CHECK(File_Check_Writable("kept.dat") == FILE_OK);
  // A new file saved with no write bits is made read-only.
  FILE_SAVE_TYP save;
  CHECK(File_Save_Begin("sealed.dat", 0444, &save) == FILE_OK);
  CHECK(File_Save_Write(&save, "s", 1) == FILE_OK);
  File_Save_End(&save);
  CHECK((GetFileAttributesW(Wide("sealed.dat").c_str()) & FILE_ATTRIBUTE_READONLY) != 0);

  // A folder or a device in the file's place is refused, nothing made.
  CreateDirectoryW(L"a folder", nullptr);
  errno = 0;
  CHECK(File_Save_Begin("a folder", 0666, &save) == FILE_ERR_NOT_REGULAR && errno == EISDIR);
  CHECK(File_Check_Writable("a folder") == FILE_ERR_NOT_REGULAR);
  CHECK(File_Write_Atomic("NUL", "x", 1) == FILE_ERR_NOT_REGULAR);
  CHECK(File_Check_Writable("NUL") == FILE_ERR_NOT_REGULAR);
  CHECK(!Exists("a folder.lock"));
  CHECK(holds == 0);
  // A missing file: its nearest folder decides; a file in the way does not.
  CHECK(File_Check_Writable("not/yet/there.dat") == FILE_OK);
  errno = 0;
  CHECK(File_Check_Writable("kept.dat/inside") == FILE_ERR_UNWRITABLE && errno == ENOTDIR);

  // Another save of the same file: waited for while it is open, given up
  // after FILE_LOCK_WAIT_MS when it stays open longer.
  int result = -1;
  ULONGLONG waited = Wait_Behind("kept.dat", 600, &result);
  CHECK(result == FILE_OK);
  CHECK(waited >= 500 && waited < FILE_LOCK_WAIT_MS);
  waited = Wait_Behind("kept.dat", FILE_LOCK_WAIT_MS + 1500, &result);
  CHECK(result == FILE_ERR_UNWRITABLE && errno == EWOULDBLOCK);
  CHECK(waited >= FILE_LOCK_WAIT_MS - 100 && waited < FILE_LOCK_WAIT_MS + 1000);
  // The lock is a byte far past the end: the file reads while a save is open.
  CHECK(File_Save_Begin("kept.dat", 0666, &save) == FILE_OK);
  CHECK(Read("kept.dat") == "mine");
  CHECK(Exists("kept.dat.lock"));
  File_Save_End(&save);
  CHECK(!Exists("kept.dat.lock"));
  CHECK(holds == 0);

  // Set aside under a dated name, a second one in the same second numbered.
  char first[FILE_PATH_CAPACITY], second[FILE_PATH_CAPACITY];
  Make("aside.dat", "old bytes");
  CHECK(File_Save_Begin("aside.dat", 0666, &save) == FILE_OK);
  CHECK(File_Save_Set_Aside(&save, first, sizeof first) == FILE_OK);
  CHECK(!Exists("aside.dat") && Read(first) == "old bytes");
  CHECK(std::strlen(first) == std::strlen("aside.dat.YYYYmmdd-HHMMSS") && first[18] == '-');
  CHECK(File_Save_Write(&save, "new bytes", 9) == FILE_OK);
  File_Save_End(&save);
  CHECK(Read("aside.dat") == "new bytes");
  CHECK(File_Save_Begin("aside.dat", 0666, &save) == FILE_OK);
  CHECK(File_Save_Set_Aside(&save, second, sizeof second) == FILE_OK);
  File_Save_End(&save);
  if (std::strncmp(first, second, std::strlen(first)) == 0)
    CHECK(std::string(second) == std::string(first) + "-2");
  CHECK(Read(second) == "new bytes" && Read(first) == "old bytes");

  // Temporaries a gone process left are removed by the next save; those of
  // a process still running and other names stay.
  PROCESS_INFORMATION gone = Start_Child(0);
  WaitForSingleObject(gone.hProcess, INFINITE);
  CloseHandle(gone.hProcess);
  CloseHandle(gone.hThread);
  PROCESS_INFORMATION running = Start_Child(1);
  CHECK(gone.dwProcessId != 0 && running.dwProcessId != 0);
  char name[64];
  std::snprintf(name, sizeof name, "stale.dat.%lu-3.tmp", gone.dwProcessId);
  Make(name, "left");
  const std::string stale = name;
  std::snprintf(name, sizeof name, "stale.dat.%lu-0.tmp", running.dwProcessId);
  Make(name, "in use");
  const std::string live = name;
  Make("stale.dat.notes.tmp", "not ours");
  Make("stale.dat", "x");
  CHECK(!Exists(stale));
  CHECK(Exists(live) && Exists("stale.dat.notes.tmp"));
  TerminateProcess(running.hProcess, 0);
  CloseHandle(running.hProcess);
  CloseHandle(running.hThread);
  CHECK(holds == 0);

  std::printf(failures ? "files check: %d failures\n" : "files check: all passed\n", failures);
  return failures ? 1 : 0;
}
