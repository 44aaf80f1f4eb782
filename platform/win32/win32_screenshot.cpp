// Where Windows puts a screenshot: a PNG encoded by the Windows Imaging
// Component, saved through the safe writer into the player's Pictures folder
// (a new file each time, never one replaced).
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/win32/win32_text.h"

namespace {

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The picture (red, green, blue triples, rows packed) as PNG bytes, encoded
// by WIC into memory. 0 on success.
int Encode(std::vector<BYTE>* png, const uint8_t* rgb, int width, int height) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  std::vector<BYTE> row(static_cast<size_t>(width) * 3);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  bool ok = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
            SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
  for (int y = 0; ok && y < height; ++y) {
    const uint8_t* line = rgb + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* c = line + 3 * x;
      row[3 * x] = c[2];
      row[3 * x + 1] = c[1];
      row[3 * x + 2] = c[0];
    }
    ok = SUCCEEDED(
        frame->WritePixels(1, static_cast<UINT>(row.size()), static_cast<UINT>(row.size()), row.data()));
  }
  ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  HGLOBAL memory = nullptr;
  STATSTG stat = {};
  ok = ok && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
       SUCCEEDED(GetHGlobalFromStream(stream, &memory));
  if (ok) {
    const void* bytes = GlobalLock(memory);
    ok = bytes != nullptr;
    if (ok) {
      const BYTE* first = static_cast<const BYTE*>(bytes);
      png->assign(first, first + stat.cbSize.QuadPart);
      GlobalUnlock(memory);
    }
  }
  Release(frame);
  Release(encoder);
  Release(stream);
  Release(factory);
  if (SUCCEEDED(com)) CoUninitialize();
  return ok ? 0 : 1;
}

int Copy_Out(const char* text, char* out, size_t capacity) {
  if (!out || capacity == 0 || std::strlen(text) + 1 > capacity) return 1;
  std::memcpy(out, text, std::strlen(text) + 1);
  return 0;
}

// The Pictures folder the shell knows for the player, else the profile.
int Pictures_Folder(char* out, size_t capacity) {
  const KNOWNFOLDERID* folders[] = {&FOLDERID_Pictures, &FOLDERID_Profile};
  for (const KNOWNFOLDERID* id : folders) {
    wchar_t* path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(*id, KF_FLAG_CREATE, nullptr, &path);
    char narrow[WIN_PATH_CAPACITY];
    const int ok = SUCCEEDED(hr) && path && Win_Narrow(path, narrow, sizeof narrow);
    CoTaskMemFree(path);
    if (ok) return Copy_Out(narrow, out, capacity);
  }
  return 1;
}

}  // namespace

// Through the safe writer, as on Linux: a new name only (anything of that
// name is someone's), written whole or not at all.
int Host_Save_Picture(const char* name, const uint8_t* rgb, int width, int height, char* where,
                      size_t capacity) {
  char folder[WIN_PATH_CAPACITY];
  if (!name || !rgb || width <= 0 || height <= 0 || Pictures_Folder(folder, sizeof folder) != 0)
    return HOST_PICTURE_NOT_SAVED;
  char path[WIN_PATH_CAPACITY + 64];
  if (std::snprintf(path, sizeof path, "%s\\%s", folder, name) >= static_cast<int>(sizeof path))
    return HOST_PICTURE_NOT_SAVED;
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Win_Widen(path, wide, WIN_PATH_CAPACITY, 1)) return HOST_PICTURE_NOT_SAVED;
  if (GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES) return HOST_PICTURE_NAME_TAKEN;
  std::vector<BYTE> png;
  if (Encode(&png, rgb, width, height) != 0) return HOST_PICTURE_NOT_SAVED;
  FILE_SAVE_TYP save;
  if (File_Save_Begin(path, 0644, &save) != FILE_OK) return HOST_PICTURE_NOT_SAVED;
  const int taken = save.exists;
  const int written = !taken && File_Save_Write(&save, png.data(), png.size()) == FILE_OK;
  File_Save_End(&save);
  if (taken) return HOST_PICTURE_NAME_TAKEN;
  return written && Copy_Out(path, where, capacity) == 0 ? HOST_PICTURE_SAVED : HOST_PICTURE_NOT_SAVED;
}
