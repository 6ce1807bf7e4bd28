#pragma once
// Every test function fails on a painter or widget-effect warning and on a
// message key the catalogs lack: such a warning means a window that shows
// nothing, or a raw key, on a real screen.
namespace ztest {
// Call between QTest::qInit and QTest::qRun: the guard sits over QtTest's
// own message handler and hands it a failOnWarning for each pattern met.
void installWarningGuard();

// A test that looks up a key nobody has on purpose names it here, for the
// rest of the run.
void allowMissingKey(const char* key);
}  // namespace ztest
