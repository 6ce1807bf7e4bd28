#pragma once
// Identifiers used as folder and object names and as board numbers.
#include <QString>
#include <QtGlobal>

// A fresh random UUID of version 4 in its 36-character lowercase form.
QString uuidV4();

// A fresh random 40-digit lowercase hex id (the SHA-1 of a new UUID and a
// small time-and-random digest); every call gives a new one.
QString randomSHA1();

// The UUID read as one hexadecimal number (dashes dropped), written in
// decimal; the first ten digits plus the four digits after the eleventh.
// Throws std::invalid_argument for a text that is no hex number or whose
// decimal form has fewer than 15 digits.
qint64 uuidToInt(const QString& uuid);

// The number of a board's label: uuidToInt of the template's localUUID. A
// localUUID that is no UUID (an imported shared template keeps its share
// code there) is read through the name-based UUID of its text, so every
// template gets a number, the same on each opening.
qint64 labelTagOf(const QString& localUUID);
