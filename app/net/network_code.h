#pragma once
// Result codes of the cloud service, in the service's own order. Each member
// carries its "ret" value and the message key its toast shows.
#include <QString>
#include <array>

enum class NetworkCode {
  unknownError,
  networkError,
  success,
  errorCode_500,
  errorCode_2001,
  errorCode_2002,
  errorCode_2003,
  errorCode_2004,
  errorCode_2005,
  errorCode_2006,
  errorCode_2007,
  errorCode_2008,
  errorCode_2009,
  errorCode_2012,
  errorCode_2015,
  errorCode_2016,
  errorCode_2018,
  errorCode_2020,
  errorCode_2021,
  errorCode_4001,
  tokenError_4002,
  errorCode_4003,
  errorCode_4004,
};

namespace NetworkCodes {
struct Entry {
  NetworkCode code;
  const char* name;
  int ret;
  const char* messageKey;
};
extern const std::array<Entry, 23> kTable;

// The first member whose ret equals `ret`; std::invalid_argument when none.
NetworkCode fromCode(int ret);
int ret(NetworkCode code);
QString messageKey(NetworkCode code);
// "NetworkCode." followed by the member's name.
QString toString(NetworkCode code);
}  // namespace NetworkCodes
