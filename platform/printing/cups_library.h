#pragma once
// libcups, opened at its first use rather than when the program starts:
// the library and the dozen it pulls in (TLS, service discovery, Kerberos)
// cost every start a noticeable share of its time, and most runs never
// print. The calls the printing layer makes go through this table.
#include "platform/failure/result.h"

#include <cups/cups.h>
#include <QString>

namespace platform::cupslib {

// One list of names, laid out as a block.
// clang-format off
#define ZANTRO_CUPS_CALLS(X)                                                                                      \
  X(cupsAddOption) X(cupsCancelJob2) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsDoRequest) X(cupsEncryption) \
  X(cupsFindDestDefault) X(cupsFindDestSupported) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests) \
  X(cupsFreeJobs) X(cupsFreeOptions) X(cupsGetDest) X(cupsGetDests2) X(cupsGetJobs2) X(cupsGetNamedDest)         \
  X(cupsGetOption) X(cupsLastError) X(cupsLastErrorString) X(cupsServer) X(cupsSetDests2)                        \
  X(cupsStartDestDocument) X(cupsWriteRequestData) X(httpAssembleURI) X(httpClose) X(httpConnect2) X(httpError)  \
  X(httpSetTimeout) X(ippAddString) X(ippDelete) X(ippEnumString) X(ippEnumValue) X(ippGetBoolean)              \
  X(ippGetCount) X(ippGetInteger) X(ippGetName) X(ippGetString) X(ippGetValueTag) X(ippNewRequest) X(ippPort)
// clang-format on

struct Api {
#define ZANTRO_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  ZANTRO_CUPS_CALLS(ZANTRO_CUPS_MEMBER)
#undef ZANTRO_CUPS_MEMBER
};

// The system's libcups.
inline constexpr const char* kLibraryFile = "libcups.so.2";

// Why the library is not there: `notLoaded` (args: the file, the loader's
// words) or `callMissing` (args: the file, the call it lacks).
enum class LibraryFailure { notLoaded, callMissing };
QString failureText(const Failure<LibraryFailure>& failure);

// The table, the library opened on the first call (once per process, on
// any thread), or why it cannot be opened.
Result<const Api*, LibraryFailure> api();

// Opens `file` and resolves every call, or says why not (the library is
// then closed again).
Result<Api, LibraryFailure> load(const char* file);

}  // namespace platform::cupslib
