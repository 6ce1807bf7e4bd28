#pragma once
// Why an archive could not be read or written. Reading and writing return
// ZipResult; a caller that shows the failure takes its text from
// failureText (English, for the log) or picks its own by the kind.
#include "platform/failure/result.h"

namespace platform::zip {

// The arguments each kind takes. The three kinds marked "or libzip" come
// either from our own checks (no arguments) or from libzip (what was being
// done, then libzip's words).
enum class ZipFailure {
  refused,                // libzip refused the data: what was being done, libzip's words
  noData,                 // the image has no bytes
  noPassword,             // an encrypted entry and no password (or libzip)
  wrongPassword,          // the password verifier differs (or libzip)
  authenticationDiffers,  // an encrypted entry's authentication code differs (or libzip's CRC of it)
  badLocalHeader,
  dataOutOfBounds,    // an entry's data runs past the image
  unknownStrength,    // an AES strength other than 128, 192, 256 bits
  unsupportedMethod,  // a compression method other than stored and deflated
  tooShortForAes,     // an entry too short for its salt, verifier and code
  badDeflateData,
  deflateEndsEarly,
  longerThanDeclared,  // the content runs past its declared size
  shorterThanDeclared,
  sizeDiffers,  // a decrypted entry's size differs from the declared size
  crcDiffers,
  overCap,            // the declared size is over the caller's cap
  badNameLength,      // a name of no bytes or more than 65535
  tooManyEntries,     // more entries than a ZIP file without ZIP64 holds
  entryTooLarge,      // an entry of 4 GiB or more
  archiveTooLarge,    // an archive of 4 GiB or more
  libraryFailed,      // zlib or OpenSSL failed: the step ("deflate", "AES setup", ...)
  deflateUnfinished,  // the deflate stream did not end
  noRandomSalt,       // the system gave no random bytes
};
template <class T>
using ZipResult = Result<T, ZipFailure>;

// In English, for the log.
QString failureText(const Failure<ZipFailure>& failure);

}  // namespace platform::zip
