#pragma once
// Takes the addresses the program hands to the system (browser, stores)
// for the given schemes while it lives, so tests see what would open.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace ztest {

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  explicit UrlCatcher(const QStringList& schemes);
  ~UrlCatcher() override;

  QList<QUrl> opened;
  // The first address taken as text, "" when none.
  QString first() const { return opened.isEmpty() ? QString() : opened.front().toString(); }

 public slots:
  void open(const QUrl& url) { opened << url; }

 private:
  QStringList schemes_;
};

}  // namespace ztest
