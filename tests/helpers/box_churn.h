#pragma once
// What the store's churn tests write: a value that names its key and its
// sequence number and whose length follows from the number, so that a reader
// can tell a whole value from a torn or stale one. Every eleventh value is
// large (100 to 300 KB) so that compactions come often and land mid-batch.
#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace churn {

inline int valueLength(qint64 sequence) {
  if (sequence % 11 == 0) return 100000 + int((sequence * 7919) % 200000);
  return 20 + int((sequence * 7919) % 2900);
}

inline QString value(qint64 sequence, int key) {
  return QStringLiteral("%1|%2|").arg(key).arg(sequence) +
         QString(valueLength(sequence), QChar(u'a' + int(sequence % 26)));
}

// The sequence number a value names, or -1 when it is not one of ours.
inline qint64 sequenceOf(const QString& text, int key) {
  const qint64 sequence = text.section(u'|', 1, 1).toLongLong();
  return text == value(sequence, key) ? sequence : -1;
}

// How much longer than in CI the soak and kill loops run (an integer from
// the environment, 1 by default).
inline int scale() {
  const int s = qEnvironmentVariableIntValue("ZANTRO_SOAK_SCALE");
  return s > 0 ? s : 1;
}

}  // namespace churn
