#!/usr/bin/env bash
# Compiles and links the Windows-only host code and its resources with the
# MinGW cross compiler. Exit 77 (skipped) when the compiler is not installed.
#   cross_check.sh <out-dir> <version text, 1.2.1+1> <version numbers, 1,2,1,1>
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$(mktemp -d)}"
version_text="${2:?version text}"
version_numbers="${3:?version numbers}"
cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
if ! command -v "$cxx" >/dev/null; then
  echo "$cxx not installed: skipped"
  exit 77
fi
mkdir -p "$out"
objects=()
for unit in windows_host windows_printer_settings windows_installer; do
  "$cxx" -std=c++20 -Wall -Wextra -Werror -O1 -c "$src/$unit.cpp" -o "$out/$unit.o"
  objects+=("$out/$unit.o")
done
if command -v "$windres" >/dev/null; then
  (cd "$src" && "$windres" --preprocessor="$cxx" --preprocessor-arg=-E --preprocessor-arg=-xc \
     --preprocessor-arg=-DRC_INVOKED --preprocessor-arg="-DZANTRO_VERSION_TEXT=$version_text" \
     --preprocessor-arg="-DZANTRO_VERSION_NUMBERS=$version_numbers" \
     -O coff -i zantro_desktop.rc -o "$out/zantro_desktop_res.o")
  objects+=("$out/zantro_desktop_res.o")
  # The version block holds the build's version text (UTF-16 in the resource).
  if ! strings -el "$out/zantro_desktop_res.o" | grep -qxF "$version_text"; then
    echo "the compiled resources do not hold the version $version_text"
    exit 1
  fi
else
  echo "$windres not installed: resources not checked"
fi
# A DLL link resolves every Windows import the host code uses.
"$cxx" -shared -o "$out/windows_host_check.dll" "${objects[@]}" \
  -static-libgcc -static-libstdc++ -lole32 -ldwmapi -ladvapi32 -luser32 -lshell32 -lwinspool -lwintrust -lcrypt32
echo "windows host code: compiled and linked"
