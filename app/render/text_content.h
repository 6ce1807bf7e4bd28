#pragma once
// The texts the serial-number and date/time elements show, shared by their
// view models, the board and printing.
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"

#include <QString>

namespace render {

// prefix + counter + suffix. With `increment`, the counter of copy `index`
// (0 and 1 are the first copy): start + (index - 1) x increment, written
// exactly however large, zero-padded to the start value's length (after a
// minus sign). A start value that is no whole number shows unchanged.
[[nodiscard]] QString serialContent(const SerialRibbonModel& model, bool increment = false);

// The moment of a stored timestamp in milliseconds since the epoch: values
// below 10^11 in size are seconds (every 10-digit one, and the 9-digit
// values a date picker reaches before 2001), larger ones milliseconds.
[[nodiscard]] qint64 timestampMillis(qint64 timestamp);

// Date part, one blank, time part, in local time with ASCII digits; a moment
// beyond the representable range shows as the blank alone.
[[nodiscard]] QString formatDateString(const TimeRibbonModel& model);

}  // namespace render
