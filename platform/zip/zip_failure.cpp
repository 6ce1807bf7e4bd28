/*
 * Turns a ZipFailure into one line of English. failureText picks the text by kind; the kinds that
 * can come from two sources go through zipFailureOwnOr, which tells them apart by whether
 * arguments are present. The other texts are fixed, save for refused and libraryFailed, which are
 * built from their arguments.
 */
#include "platform/zip/zip_failure.h"

namespace platform::zip {

namespace {
// A failure libzip reported carries its step and words; our own has none.
QString zipFailureOwnOr(const Failure<ZipFailure>& failure, const char* own) {
  // A failure must carry no arguments or two, since this test looks only for none and the next
  // line reads both.
  if (failure.args.isEmpty()) return QString::fromLatin1(own);
  // Both texts go in by one arg call, so a percent mark in the first is not taken as the place for
  // the second.
  return QStringLiteral("%1: %2").arg(failure.arg(0), failure.arg(1));
}
}  // namespace

QString failureText(const Failure<ZipFailure>& failure) {
  // There is no default, so a compiler that warns about unhandled enumerators can point out a new
  // kind that has no text.
  switch (failure.kind) {
    case ZipFailure::refused: return QStringLiteral("%1: %2").arg(failure.arg(0), failure.arg(1));
    case ZipFailure::noData: return QStringLiteral("not a ZIP file: no data");
    case ZipFailure::noPassword: return zipFailureOwnOr(failure, "ZIP entry: no password given");
    case ZipFailure::wrongPassword: return zipFailureOwnOr(failure, "ZIP entry: wrong password");
    case ZipFailure::authenticationDiffers: return zipFailureOwnOr(failure, "ZIP entry: authentication code differs");
    case ZipFailure::badLocalHeader: return QStringLiteral("ZIP entry: bad local header");
    case ZipFailure::dataOutOfBounds: return QStringLiteral("ZIP entry: data out of bounds");
    case ZipFailure::unknownStrength: return QStringLiteral("ZIP entry: unknown AES strength");
    case ZipFailure::unsupportedMethod: return QStringLiteral("ZIP entry: unsupported compression method");
    case ZipFailure::tooShortForAes: return QStringLiteral("ZIP entry: too short for AES");
    case ZipFailure::badDeflateData: return QStringLiteral("ZIP entry: bad deflate data");
    case ZipFailure::deflateEndsEarly: return QStringLiteral("ZIP entry: deflate data ends early");
    case ZipFailure::longerThanDeclared: return QStringLiteral("ZIP entry longer than its declared size");
    case ZipFailure::shorterThanDeclared: return QStringLiteral("ZIP entry shorter than its declared size");
    case ZipFailure::sizeDiffers: return QStringLiteral("ZIP entry: size differs from the declared size");
    case ZipFailure::crcDiffers: return QStringLiteral("ZIP entry: CRC error");
    case ZipFailure::overCap: return QStringLiteral("ZIP entry too large");
    case ZipFailure::badNameLength: return QStringLiteral("bad entry name length");
    case ZipFailure::tooManyEntries: return QStringLiteral("too many entries for a ZIP file");
    case ZipFailure::entryTooLarge: return QStringLiteral("entry too large for a ZIP file without ZIP64");
    case ZipFailure::archiveTooLarge: return QStringLiteral("archive too large for a ZIP file without ZIP64");
    // The argument names the step: "AES setup" gives "AES setup failed".
    case ZipFailure::libraryFailed: return QStringLiteral("%1 failed").arg(failure.arg(0));
    case ZipFailure::deflateUnfinished: return QStringLiteral("deflate did not finish");
    case ZipFailure::noRandomSalt: return QStringLiteral("no random salt");
  }
  // Reached when the value matches no case above, such as a number cast to the enum.
  throw std::logic_error("unknown ZIP failure");
}

}  // namespace platform::zip
