#pragma once
// Test classes register themselves so that one executable per area can hold
// many QtTest classes; CTest runs each class as its own entry.
#include "support/test_waits.h"

#include <QObject>
#include <functional>

namespace ztest {
using Factory = std::function<QObject*()>;
int registerTest(const char* name, Factory factory);
}  // namespace ztest

#define ZANTRO_TEST(Class) \
  static const int zantroTestRegistration_##Class = ::ztest::registerTest(#Class, [] { return new Class; });
