#pragma once
// Waits in tests end on the event they wait for; their limits only stop a
// test that would otherwise hang. Qt's five seconds are too little for a
// loaded machine running the sanitizers, so QTRY_COMPARE and QTRY_VERIFY
// wait up to a minute here, and every QTest::qWaitFor* call names its limit
// (kWaitMs where nothing shorter is meant): left out, it is Qt's five seconds.
// A test that means a short limit says so with the _WITH_TIMEOUT forms.
#include <QTest>

namespace ztest {
inline constexpr int kWaitMs = 60000;
}  // namespace ztest

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::ztest::kWaitMs)
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::ztest::kWaitMs)
