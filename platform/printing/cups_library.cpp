// Opening libcups on demand and resolving the printing layer's calls.
#include "platform/printing/cups_library.h"

#include <dlfcn.h>
#include <mutex>

namespace platform::cupslib {

bool load(const char* file, Api& out, QString& error) {
  // Local: nothing else in the process resolves against it.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = QStringLiteral("the print library %1 cannot be loaded: %2")
                .arg(QString::fromLocal8Bit(file), QString::fromLocal8Bit(why ? why : "unknown reason"));
    return false;
  }
  Api api;
  QString missing;
#define ZANTRO_CUPS_RESOLVE(name)                                                  \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));           \
  if (!api.name && missing.isEmpty()) missing = QStringLiteral(#name);
  ZANTRO_CUPS_CALLS(ZANTRO_CUPS_RESOLVE)
#undef ZANTRO_CUPS_RESOLVE
  if (!missing.isEmpty()) {
    dlclose(handle);
    error = QStringLiteral("the print library %1 has no %2").arg(QString::fromLocal8Bit(file), missing);
    return false;
  }
  // Kept open for the rest of the run: the calls may be in use on any thread.
  out = api;
  return true;
}

const Api* api(QString* error) {
  static std::once_flag once;
  static Api table;
  static bool loaded = false;
  static QString failure;
  std::call_once(once, [] { loaded = load(kLibraryFile, table, failure); });
  if (!loaded && error) *error = failure;
  return loaded ? &table : nullptr;
}

}  // namespace platform::cupslib
