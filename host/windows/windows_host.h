#pragma once
// Windows-only host calls, free of Qt: console, COM, the command line as
// UTF-8, the title bar's dark mode, the printer driver's dialog and the
// update installer's signature check.
#include <optional>
#include <string>
#include <vector>

namespace winhost {

// Attaches to the parent's console; without one, opens a console of our own
// only when a debugger is present.
void attachParentConsole();
void initCom();
void uninitCom();

// The command-line arguments after the program name, as UTF-8; an argument
// that is not valid UTF-16 gives "".
std::vector<std::string> collectArguments();
std::string toUtf8(const wchar_t* text);

// True for dark apps, false for light, nothing when the setting is absent.
std::optional<bool> systemUsesDarkTheme();
// Gives the window a dark title bar when the system's apps are dark.
void applySystemTheme(void* windowHandle);

// UTF-8 to UTF-16; "" for a text that does not convert.
std::wstring toUtf16(const std::string& text);
// The printer driver's own settings dialog for the named printer (UTF-8);
// OK stores the settings as this user's defaults for it and tells every
// window. An empty name writes "Invalid printer name." to the error stream.
void openPrinterSettingsDialog(const std::string& printerName);

// True when the file (UTF-8 path) carries an embedded signature the system
// trusts and its signer's display name is exactly `expectedSigner`.
bool verifyInstaller(const std::string& path, const std::string& expectedSigner);

}  // namespace winhost
