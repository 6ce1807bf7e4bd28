#include "windows_host.h"

#include <windows.h>
#include <winspool.h>

#include <iostream>

namespace winhost {

std::wstring toUtf16(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The driver's dialog over the user's current settings of the printer; a
// confirmed change becomes this user's default for the printer. Only the
// right to use the printer is asked for, so no administrator is needed
// and the machine-wide defaults of other users stay as they are.
void openPrinterSettingsDialog(const std::string& printerName) {
  std::wstring name = toUtf16(printerName);
  if (name.empty()) {
    std::wcerr << L"Invalid printer name." << std::endl;
    return;
  }
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, &access) || !printer) return;
  const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  HGLOBAL memory = size > 0 ? GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(size)) : nullptr;
  if (!memory) {
    ClosePrinter(printer);
    return;
  }
  auto* settings = static_cast<DEVMODEW*>(memory);
  const auto done = [&] {
    GlobalFree(memory);
    ClosePrinter(printer);
  };
  // The settings in force for this user: their own defaults, else the
  // printer's.
  if (DocumentPropertiesW(nullptr, printer, name.data(), settings, nullptr, DM_OUT_BUFFER) != IDOK) return done();
  if (DocumentPropertiesW(nullptr, printer, name.data(), settings, settings,
                          DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) != IDOK)
    return done();
  if (DocumentPropertiesW(nullptr, printer, name.data(), settings, settings, DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
    return done();
  PRINTER_INFO_9W perUser{settings};
  if (!SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&perUser), 0)) return done();
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_NORMAL, 1000,
                      nullptr);
  done();
}

}  // namespace winhost
