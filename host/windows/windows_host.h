#pragma once
// Windows-only host calls, free of Qt: console, COM, the command line as
// UTF-8 and the title bar's dark mode.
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

}  // namespace winhost
