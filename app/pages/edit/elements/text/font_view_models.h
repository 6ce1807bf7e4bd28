#pragma once
// The font catalog as the pickers page through it, and the downloads: which
// fonts are being fetched, which are stored (a "font_db_" key holds the
// file's path) and which are registered with the toolkit in this run. Both
// live for the whole run; tests make their own over a client, a key-value
// store and a folder of their choice.
#include "app/model/font_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class KeyValueStore;
class NetService;

inline constexpr const char* kFontNetKeyPrefix = "font_net_";
inline constexpr const char* kFontDbKeyPrefix = "font_db_";

class FontDataViewModel : public QObject {
  Q_OBJECT
 public:
  FontDataViewModel(NetService* net, KeyValueStore* store, QObject* parent = nullptr);
  // The run's catalog over the application's client and store.
  static FontDataViewModel& instance();

  // The entries so far (the system font first), whether the last page has
  // come, and whether a page is on its way.
  const QList<FontModel>& entries() const { return entries_; }
  bool isLastPage() const { return lastPage_; }
  bool isLoading() const { return loading_; }
  qint64 nextPage() const { return page_; }

  // One page of the cloud catalog (empty on failure).
  QCoro::Task<QList<FontModel>> loadData(qint64 page);
  // The next page into the entries; nothing while one loads or after the
  // last. A page of fewer than 40 entries (the system font counts) is the
  // last.
  QCoro::Task<void> loadNextPage();
  // Lists showing the catalog redraw.
  void refreshUI() { emit changed(); }

 signals:
  void changed();

 private:
  QPointer<NetService> net_;
  KeyValueStore* store_;
  QList<FontModel> entries_;
  qint64 page_ = 1;
  bool lastPage_ = false;
  bool loading_ = false;
};

class FontDownViewModel : public QObject {
  Q_OBJECT
 public:
  FontDownViewModel(FontDataViewModel* catalog, NetService* net, KeyValueStore* store, QString fontFolder,
                    QObject* parent = nullptr);
  static FontDownViewModel& instance();

  // Starts the font's download unless it is stored (then registers it once
  // a run) or already on its way; completes once started or skipped.
  QCoro::Task<void> downFont(FontModel font);
  // Registers the file's font under the family name (the catalog's name
  // reaches the file's own family through a substitution). False, leaving
  // the name unregistered, when the file cannot be read or is no font.
  QCoro::Task<bool> loadFont(QString family, QString path);
  bool registerFont(const QString& family, const QString& path);

  // The font file of a name: blanks become "-", and the name is kept one
  // file name inside the font folder.
  QString ttfFilePath(const QString& name) const;
  void saveFontDownInfoToDB(const FontModel& font);
  bool isDownLoading(const QString& name) const { return downloading_.contains(name); }
  bool hasDownFont(const QString& name) const;
  const QStringList& downloading() const { return downloading_; }
  const QStringList& registered() const { return registered_; }
  const QString& fontFolder() const { return folder_; }

 signals:
  // The set of names being downloaded changed.
  void changed();
  // A font was registered; texts in it draw with it from now on.
  void fontRegistered(const QString& family);

 private:
  void setDownloading(const QString& name, bool on);
  // The file a stored font is registered from.
  QString storedTtfPath(const QString& name) const;

  QPointer<FontDataViewModel> catalog_;
  QPointer<NetService> net_;
  KeyValueStore* store_;
  QString folder_;
  QStringList downloading_;
  QStringList registered_;
};
