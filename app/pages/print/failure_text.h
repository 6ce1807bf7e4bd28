#pragma once
// What the print views show for a failure: a catalog key and the values
// after it (a queue's name, a code, a file), which are shown as they are.
#include "app/pages/print/print_failure.h"

#include <QString>

namespace print {

struct FailureText {
  QString key;
  QString values;
  bool operator==(const FailureText&) const = default;
};

FailureText failureText(const Failure& failure);

}  // namespace print
