/*
 * Translates between NetworkCode members, the service's numbers and the message keys, all from one
 * constant table. fromCode searches the table by number, while the other lookups use the member's
 * own value as the index. The rows must therefore stand in the order of the enum.
 */
#include "app/net/network_code.h"

#include <stdexcept>
#include <string>

namespace NetworkCodes {
// Row i must describe the member whose value is i. A new code needs an enumerator and a row at the
// same position, and the size raised here and in the header. An extra row placed above success,
// without its enumerator, would make ret(success), which reads index 2, return the number of
// networkError.
const std::array<Entry, 23> kTable{{
    {NetworkCode::unknownError, "unknownError", 0, "NetworkCode0"},
    {NetworkCode::networkError, "networkError", 6, "NetworkCode6"},
    {NetworkCode::success, "success", 200, "成功"},
    {NetworkCode::errorCode_500, "errorCode_500", 500, "NetworkCode500"},
    {NetworkCode::errorCode_2001, "errorCode_2001", 2001, "NetworkCode2001"},
    {NetworkCode::errorCode_2002, "errorCode_2002", 2002, "NetworkCode2002"},
    {NetworkCode::errorCode_2003, "errorCode_2003", 2003, "NetworkCode2003"},
    {NetworkCode::errorCode_2004, "errorCode_2004", 2004, "NetworkCode2004"},
    {NetworkCode::errorCode_2005, "errorCode_2005", 2005, "NetworkCode2005"},
    {NetworkCode::errorCode_2006, "errorCode_2006", 2006, "NetworkCode2006"},
    {NetworkCode::errorCode_2007, "errorCode_2007", 2007, "NetworkCode2007"},
    {NetworkCode::errorCode_2008, "errorCode_2008", 2008, "NetworkCode2008"},
    {NetworkCode::errorCode_2009, "errorCode_2009", 2009, "NetworkCode2009"},
    {NetworkCode::errorCode_2012, "errorCode_2012", 2012, "NetworkCode2012"},
    {NetworkCode::errorCode_2015, "errorCode_2015", 2015, "NetworkCode2015"},
    {NetworkCode::errorCode_2016, "errorCode_2016", 2016, "NetworkCode2016"},
    {NetworkCode::errorCode_2018, "errorCode_2018", 2018, "NetworkCode2018"},
    {NetworkCode::errorCode_2020, "errorCode_2020", 2020, "NetworkCode2020"},
    {NetworkCode::errorCode_2021, "errorCode_2021", 2021, "NetworkCode2021"},
    {NetworkCode::errorCode_4001, "errorCode_4001", 4001, "NetworkCode4001"},
    {NetworkCode::tokenError_4002, "tokenError_4002", 4002, "NetworkCode4002"},
    {NetworkCode::errorCode_4003, "errorCode_4003", 4003, "NetworkCode4003"},
    {NetworkCode::errorCode_4004, "errorCode_4004", 4004, "NetworkCode4004"},
}};

// The numbers have gaps (2009 is followed by 2012), so they cannot serve as indexes. Callers must
// expect the exception for a number outside the table, such as 201.
NetworkCode fromCode(int retValue) {
  for (const Entry& e : kTable)
    if (e.ret == retValue) return e.code;
  throw std::invalid_argument("no NetworkCode for ret " + std::to_string(retValue));
}

// The index is not checked, so the argument must be a declared enumerator.
int ret(NetworkCode code) { return kTable[static_cast<size_t>(code)].ret; }

// UTF-8 is needed for the Chinese text in the success row.
QString messageKey(NetworkCode code) { return QString::fromUtf8(kTable[static_cast<size_t>(code)].messageKey); }

QString toString(NetworkCode code) {
  return QStringLiteral("NetworkCode.") + QString::fromLatin1(kTable[static_cast<size_t>(code)].name);
}
}  // namespace NetworkCodes
