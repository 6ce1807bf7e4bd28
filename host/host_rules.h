#pragma once
// The host's fixed rules: the brand from APP_Name and the title and icon file
// it selects, the command line as UTF-8 texts, and how the program declares
// its name and version to the application.
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace host {

// The brand when APP_Name is not set.
inline constexpr char kDefaultAppName[] = "Zantro";

// APP_Name as its raw bytes, or kDefaultAppName when the variable is unset
// (a set but empty value stays empty).
QByteArray brandName();
QByteArray brandNameFrom(const char* appNameValue);

// "Vellumo" only for exactly "Vellumo", else "Zantro".
QString windowTitleFor(const QByteArray& brand);
// The Zantro icon only for exactly "Zantro", else the Vellumo one; relative
// to the working folder.
QString iconFileFor(const QByteArray& brand);

// The start-up trace "xxxxxtitle: " + brand.
QByteArray titleTrace(const QByteArray& brand);
// Writes the bytes and a line break to standard output at once.
void printLine(const QByteArray& line);

// Strict UTF-8; a text that is not valid UTF-8 gives "".
QString argumentFromUtf8(const QByteArray& bytes);
// Every argument after the program name, in order.
QStringList collectArguments(int argc, const char* const* argv);

// Loads an icon file; on failure gives a null icon and the error number
// (errno for a file that cannot be opened, EINVAL for one that is no icon).
QIcon loadIconFile(const QString& path, int* error);

// Decodes the icon file (every image it holds) on a worker and makes it the
// application's icon once decoded, from the event loop: the window's first
// frame does not wait for it.
void setApplicationIconLater(const QString& path);

// Reads the system's font list on a worker, while the start-up steps run:
// the first frame's text would otherwise wait for it on the UI thread. The
// font database serialises its users, so a lookup made before the list is
// complete waits for the rest of it.
void readFontsLater();

// Product name, internal name and version text, as the Windows version
// block carries them.
void describeProgram(QCoreApplication& app);

}  // namespace host
