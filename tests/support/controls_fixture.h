#pragma once
// Helpers for tests of the shared controls: a catalog of the test's own in
// place of the application's, and a shown root window carrying a dialog
// layer.
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

namespace ztest {
// Lookups go to this table while it lives; every lookup is counted.
class ScopedCatalog {
 public:
  explicit ScopedCatalog(QHash<QString, QString> texts) : texts_(std::make_shared<Data>()) {
    texts_->texts = std::move(texts);
    auto data = texts_;
    setControlsMessageLookup([data](const QString& key) {
      ++data->lookups;
      return data->texts.value(key, key);
    });
  }
  ~ScopedCatalog() { setControlsMessageLookup({}); }
  ScopedCatalog(const ScopedCatalog&) = delete;
  ScopedCatalog& operator=(const ScopedCatalog&) = delete;

  // Swaps the table and tells every widget, as a language switch does.
  void switchTo(QHash<QString, QString> texts) {
    texts_->texts = std::move(texts);
    relocalizeViews();
    QCoreApplication::processEvents();
  }
  int lookups() const { return texts_->lookups; }

 private:
  struct Data {
    QHash<QString, QString> texts;
    int lookups = 0;
  };
  std::shared_ptr<Data> texts_;
};

// True once no opening or closing animation of the layer runs any more:
// what a look or a click after showing something waits for.
inline bool layerSettled(const DialogLayer& layer) {
  for (const QAbstractAnimation* a : layer.findChildren<QAbstractAnimation*>())
    if (a->state() == QAbstractAnimation::Running) return false;
  return true;
}

// A shown top-level window of the given size with a layer over it.
struct LayerWindow {
  std::unique_ptr<QWidget> root;
  DialogLayer* layer = nullptr;

  explicit LayerWindow(QSize size = QSize(1200, 800)) : root(std::make_unique<QWidget>()) {
    root->resize(size);
    root->show();
    (void)QTest::qWaitForWindowExposed(root.get(), ::ztest::kWaitMs);
    layer = DialogLayer::install(root.get());
  }
  // A click that finds its widget the way real pointer input does.
  void click(QPoint at) const { QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, at); }
  QImage shot() const { return root->grab().toImage(); }
  bool settled() const { return layerSettled(*layer); }
  [[nodiscard]] bool waitSettled(int timeoutMs = 10000) const {
    return QTest::qWaitFor([this] { return settled(); }, timeoutMs);
  }
};
}  // namespace ztest
