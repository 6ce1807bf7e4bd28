#pragma once
// The start of every test class that works on the editing state: each test
// function gets a fresh application scope (no boards, no storage, no printer
// models left over) on the virtual clock, and the classes that read shown
// texts load the English catalog once.
#include "app/core/app_timer.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/state/document_scope.h"

#include <QObject>
#include <QTest>
#include <memory>

namespace ztest {

// The virtual clock for one test; turned off again at the end.
struct VirtualClock {
  VirtualClock() { AppTimer::instance().setVirtualClock(true); }
  ~VirtualClock() { AppTimer::instance().setVirtualClock(false); }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;
  void advance(qint64 ms) { AppTimer::instance().advance(ms); }
};

enum class Catalog { none, english };

// A class that needs more per test defines its own init or cleanup slot,
// calling startScope first or endScope last.
class EditScopeTest : public QObject {
  Q_OBJECT

 public:
  explicit EditScopeTest(Catalog catalog = Catalog::none) : catalog_(catalog) {}

 private slots:
  void initTestCase() {
    if (catalog_ != Catalog::english) return;
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() { startScope(); }
  void cleanup() { endScope(); }

 protected:
  void startScope() {
    EditGlobalScope::resetForTests();
    clock_ = std::make_unique<VirtualClock>();
  }
  void endScope() {
    clock_.reset();
    EditGlobalScope::resetForTests();
  }
  std::unique_ptr<VirtualClock> clock_;

 private:
  Catalog catalog_;
};

}  // namespace ztest
