#!/usr/bin/env bash
# Builds the Windows version in build-win/: the data and icon from a native
# build (build-win/native/, the asset generator as the normal build runs it),
# vortrel.exe cross-compiled with mingw-w64 (cmake/mingw-w64.cmake), then
# Vortrel-<version>-windows-x64.zip and, with NSIS, Vortrel-<version>-setup.exe.
# Installs the compiler, Wine and NSIS first when they are missing.
# Usage: scripts/windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-win"
native="$build/native"
jobs=${JOBS:-6}

missing=()
for p in g++-mingw-w64-x86-64 wine64 nsis; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The data and the icon's images, made natively, and the damaged-file table's
# runner for the test under Wine (tests/win32/wine_file_cases.cpp).
cmake -S "$root" -B "$native" -DVORTREL_TESTS=ON >/dev/null
cmake --build "$native" -j"$jobs" --target vortrel_data vortrel_make_icon wine_file_cases
icons="$build/icons"
mkdir -p "$icons"
pngs=()
# Windows shrinks the 32-pixel image for the title bar (the ship needs 30).
for size in 32 48 64 128 256; do
  "$native/install/vortrel_make_icon" "$native/data/corvane.bmp" 36 36 "$size" "$icons/vortrel-$size.png"
  pngs+=("$icons/vortrel-$size.png")
done
c++ -O2 -std=c++17 -Wall -Wextra -o "$icons/make_ico" "$root/platform/win32/tools/make_ico.cpp"
"$icons/make_ico" "$icons/vortrel.ico" "${pngs[@]}"

# The program, cross-compiled, and what ships it.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVORTREL_WIN_DATA_DIR="$native/data" -DVORTREL_WIN_ICON="$icons/vortrel.ico" >/dev/null
cmake --build "$build" -j"$jobs" --target vortrel vortrel_files_check vortrel_audio_check
cmake --build "$build" --target win_zip
if command -v makensis >/dev/null 2>&1; then cmake --build "$build" --target win_installer; fi

# Only DLLs that every Windows has: nothing of the compiler's own.
allowed=" KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll ole32.dll SHELL32.dll SHLWAPI.dll WINMM.dll "
bad=0
while read -r dll; do
  case "$allowed" in *" $dll "*) ;; *) echo "vortrel.exe needs $dll, which Windows does not ship" >&2; bad=1 ;; esac
done < <(x86_64-w64-mingw32-objdump -p "$build/vortrel.exe" | sed -n 's/^\s*DLL Name: //p')
[ $bad -eq 0 ] || exit 1
ls -l "$build"/Vortrel-*
