#pragma once
#include <stdexcept>

namespace platform::zip {

// Any failure to read or write an archive: not a ZIP, damaged entry, wrong
// password, sizes beyond what the format can hold.
class ZipError : public std::runtime_error {
 public:
  // authentication: an encrypted entry's authentication code (or CRC) differs.
  enum class Kind { format, password, authentication, damaged, tooLarge, io };
  ZipError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace platform::zip
