#!/usr/bin/env bash
# Compiles and links the Windows-only host code and its resources with the
# MinGW cross compiler. Exit 77 (skipped) when the compiler is not installed.
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$(mktemp -d)}"
cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
if ! command -v "$cxx" >/dev/null; then
  echo "$cxx not installed: skipped"
  exit 77
fi
mkdir -p "$out"
objects=("$out/windows_host.o")
"$cxx" -std=c++20 -Wall -Wextra -Werror -O1 -c "$src/windows_host.cpp" -o "$out/windows_host.o"
if command -v "$windres" >/dev/null; then
  (cd "$src" && "$windres" --preprocessor="$cxx" --preprocessor-arg=-E --preprocessor-arg=-xc \
     --preprocessor-arg=-DRC_INVOKED -O coff -i zantro_desktop.rc -o "$out/zantro_desktop_res.o")
  objects+=("$out/zantro_desktop_res.o")
else
  echo "$windres not installed: resources not checked"
fi
# A DLL link resolves every Windows import the host code uses.
"$cxx" -shared -o "$out/windows_host_check.dll" "${objects[@]}" \
  -static-libgcc -static-libstdc++ -lole32 -ldwmapi -ladvapi32 -luser32 -lshell32
echo "windows host code: compiled and linked"
