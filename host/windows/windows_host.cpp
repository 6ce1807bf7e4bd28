/*
 * Wraps the Win32 calls behind start-up and the title bar in plain standard types. Output goes to
 * the parent's console or, under a debugger, to a new one. COM is set up per thread, so initCom
 * and uninitCom belong on the same thread. The theme is read from the registry afresh on each
 * call.
 */
#include "windows_host.h"

// First, in a block of its own: the headers below use its types.
#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace winhost {
namespace {
constexpr DWORD kDarkModeAttribute = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  freopen_s(&unused, "CONOUT$", "w", stdout);
  freopen_s(&unused, "CONOUT$", "w", stderr);
  std::ios::sync_with_stdio();
}
}  // namespace

void attachParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) openDebugConsole();
}

void initCom() { (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void uninitCom() { CoUninitialize(); }

std::string toUtf8(const wchar_t* text) {
  if (!text) return {};
  // The -1 makes the count include the terminator, which is taken off again. A failed call gives
  // 0, so the test below catches it together with an empty text.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr) - 1;
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr, nullptr) == 0)
    return {};
  return out;
}

std::vector<std::string> collectArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(toUtf8(argv[i]));
  // The argument array and its strings are one allocation, released by this single call.
  LocalFree(argv);
  return arguments;
}

std::optional<bool> systemUsesDarkTheme() {
  DWORD light = 0;
  DWORD size = sizeof light;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return light == 0;
}

void applySystemTheme(void* windowHandle) {
  const std::optional<bool> dark = systemUsesDarkTheme();
  if (!dark || !windowHandle) return;
  // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
  const BOOL value = *dark ? TRUE : FALSE;
  DwmSetWindowAttribute(static_cast<HWND>(windowHandle), kDarkModeAttribute, &value, sizeof value);
}

}  // namespace winhost
