#pragma once
// What a call to the cloud service gives back: its value, or why there is
// none. The kind tells a cloud out of reach from one that answered no, so a
// caller can say which without asking the client anything afterwards.
#include "platform/failure/result.h"

#include <QString>
#include <utility>

enum class CloudFailureKind {
  unreachable,  // no address, no connection, no answer
  timedOut,     // a phase limit or the whole exchange's deadline passed
  refused,      // an answer that says no: an HTTP status or a result code
  badReply,     // an answer that cannot be read: no JSON, too large, wrong shape
  cancelled,    // the caller's cancel, or the client closing
  notSent,      // the request could not be made (a body that cannot be written)
};

struct CloudFailure {
  CloudFailureKind kind = CloudFailureKind::unreachable;
  int status = 0;   // the HTTP status of an answer; 0 when none came
  qint64 code = 0;  // the reply's "ret" of a refusal at status 200
  QString message;  // for the log; carries no token and no query
};

template <class T>
using CloudOutcome = platform::Outcome<T, CloudFailure>;

QString cloudFailureKindName(CloudFailureKind kind);

enum class NetFailureKind;  // app/net/net_types.h
// The kind of a failed exchange that got no answer it could use: a phase
// limit is timedOut, a reply over its cap badReply, a cancel cancelled, the
// rest unreachable.
CloudFailureKind cloudFailureKindOf(NetFailureKind kind);
// The English text for the log.
QString failureText(const CloudFailure& failure);

// A file fetched from the cloud and kept in a folder of the program's.
enum class CloudFileFailure {
  addressRefused,  // the address may not be fetched from
  notFetched,      // the download failed: its text
  notCopied,       // the download could not be kept: the copy's text
};
QString failureText(const platform::Failure<CloudFileFailure>& failure);
using CloudFileResult = platform::Result<QString, CloudFileFailure>;

// A cloud list's rows, by the one rule every list of the cloud's follows: a
// reply that cannot be read fails the list (its error note asks again); after
// the other failures, which the client has shown, the list is empty (a page
// of none, so the last).
template <class T>
CloudOutcome<T> cloudPageRows(CloudOutcome<T> got) {
  if (got || got.kind() == CloudFailureKind::badReply) return got;
  return T{};
}
