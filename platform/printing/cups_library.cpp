// Opening libcups on demand and resolving the printing layer's calls.
#include "platform/printing/cups_library.h"

#include <dlfcn.h>
#include <stdexcept>

namespace platform::cupslib {

QString failureText(const Failure<LibraryFailure>& failure) {
  switch (failure.kind) {
    case LibraryFailure::notLoaded:
      return QStringLiteral("the print library %1 cannot be loaded: %2").arg(failure.arg(0), failure.arg(1));
    case LibraryFailure::callMissing:
      return QStringLiteral("the print library %1 has no %2").arg(failure.arg(0), failure.arg(1));
  }
  throw std::logic_error("unknown print library failure");
}

Result<Api, LibraryFailure> load(const char* file) {
  const QString name = QString::fromLocal8Bit(file);
  // Local: nothing else in the process resolves against it.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return failure(LibraryFailure::notLoaded, {name, QString::fromLocal8Bit(why ? why : "unknown reason")});
  }
  Api api;
  QString missing;
#define ZANTRO_CUPS_RESOLVE(name)                                        \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name)); \
  if (!api.name && missing.isEmpty()) missing = QStringLiteral(#name);
  ZANTRO_CUPS_CALLS(ZANTRO_CUPS_RESOLVE)
#undef ZANTRO_CUPS_RESOLVE
  if (!missing.isEmpty()) {
    dlclose(handle);
    return failure(LibraryFailure::callMissing, {name, missing});
  }
  // Kept open for the rest of the run: the calls may be in use on any thread.
  return api;
}

Result<const Api*, LibraryFailure> api() {
  static const Result<Api, LibraryFailure> loaded = load(kLibraryFile);
  if (!loaded) return loaded.failure();
  return &loaded.value();
}

}  // namespace platform::cupslib
