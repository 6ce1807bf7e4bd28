#pragma once
// Test classes register themselves so that one executable per area can hold
// many QtTest classes; CTest runs each class as its own entry.
#include "support/test_waits.h"

#include <QObject>
#include <functional>

namespace ztest {
using Factory = std::function<QObject*()>;
int registerTest(const char* name, Factory factory);

// The element kinds an area's tests run with, put into the program's tables
// before the first test: by default every kind's whole registration, as the
// program makes it at start-up. An area below the pages names its own
// lower-layer registration (support/layer_kinds.h) with ZANTRO_TEST_KINDS.
using KindSetup = void (*)();
int registerKindSetup(KindSetup setup);
}  // namespace ztest

#define ZANTRO_TEST_KINDS(setup) static const int zantroTestKindSetup = ::ztest::registerKindSetup(setup);

#define ZANTRO_TEST(Class) \
  static const int zantroTestRegistration_##Class = ::ztest::registerTest(#Class, [] { return new Class; });
