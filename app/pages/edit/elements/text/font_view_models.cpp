/*
 * Pages the cloud font list into one growing list and turns a chosen entry into a face the toolkit
 * can draw with. A download request first passes the stored and in-progress checks, then looks for
 * an address, in the catalog's entries if there are some and otherwise at the service. Its success
 * handler stores the file's path, registers the face and only then clears the in-progress mark.
 * Both view models write to one key-value store, under separate key prefixes. Coroutines and
 * handlers that run later check a guarded pointer before they touch the object again.
 */
#include "app/pages/edit/elements/text/font_view_models.h"

#include "app/core/file_tool.h"
#include "app/core/key_value_store.h"
#include "app/core/llog.h"
#include "app/net/font_requests.h"
#include "app/net/net_address.h"
#include "app/net/net_service.h"
#include "app/render/text_measure.h"
#include "app/store/kesto_shell_boxes.h"
#include "platform/fonts/font_family_name.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QUrl>

namespace {

// The key-value box once the store has started; before that (a run whose
// store failed, a test without one) nothing is stored or found.
class FontAppStore final : public KeyValueStore {
 public:
  bool hasValue(const QString& key) const override { return kestoDB().isStarted() && kestoDB().hasValue(key); }
  QString getValue(const QString& key) const override {
    return kestoDB().isStarted() ? KestoKeyValueStore(kestoDB()).getValue(key) : QString();
  }
  void addKeyValue(const QString& key, const QString& value) override {
    if (kestoDB().isStarted()) kestoDB().addKeyValue(key, value);
  }
};

// Created at the first call and kept until the process ends, so the raw pointer the view models
// hold stays valid.
KeyValueStore& fontAppStore() {
  static FontAppStore store;
  return store;
}

// A std::logic_error from the client's accessor becomes null here. With a null client loadData
// gives an empty page and downFont leaves out its lookup at the service.
NetService* fontAppNet() {
  try {
    return &NetService::instance();
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

// The prefix keeps the two uses of one font name apart: "Demo" has its address under
// "font_net_Demo" and its file path under "font_db_Demo".
QString fontKey(const char* prefix, const QString& name) { return QString::fromLatin1(prefix) + name; }

}  // namespace

// ---- the catalog ---------------------------------------------------------------

FontDataViewModel::FontDataViewModel(NetService* net, KeyValueStore* store, QObject* parent)
    : QObject(parent), net_(net), store_(store) {}

FontDataViewModel& FontDataViewModel::instance() {
  // Held through a pointer that is never deleted, so the catalog has no destructor run at exit
  // while other statics are going away.
  static FontDataViewModel* catalog = new FontDataViewModel(fontAppNet(), &fontAppStore());
  return *catalog;
}

QCoro::Task<QList<FontModel>> FontDataViewModel::loadData(qint64 page) {
  if (!net_) co_return QList<FontModel>{};
  // A failed page ends the list: the client has shown why.
  co_return (co_await getFontList(*net_, page)).value_or({});
}

QCoro::Task<void> FontDataViewModel::loadNextPage() {
  if (loading_ || lastPage_) co_return;
  // Set before the first suspension, so a second call made while the page is on its way returns at
  // the check above and cannot fetch the same page twice.
  loading_ = true;
  QPointer<FontDataViewModel> self(this);
  QList<FontModel> page = co_await loadData(page_);
  if (!self) co_return;
  // The system entry goes in before the size is compared below, so it counts: 39 fonts on page 1
  // make 40 entries and leave the list open, 38 make 39 and end it. A failed page comes back empty
  // and ends the list as well.
  if (page_ == 1) page.prepend(systemFontEntry());
  ++page_;
  for (const FontModel& f : page)
    if (store_) store_->addKeyValue(fontKey(kFontNetKeyPrefix, f.name), f.attachmentUrl);
  entries_ << page;
  lastPage_ = page.size() < kFontPageSize;
  loading_ = false;
  emit changed();
}

// ---- the downloads -------------------------------------------------------------

FontDownViewModel::FontDownViewModel(FontDataViewModel* catalog, NetService* net, KeyValueStore* store,
                                     QString fontFolder, QObject* parent)
    : QObject(parent), catalog_(catalog), net_(net), store_(store), folder_(std::move(fontFolder)) {}

FontDownViewModel& FontDownViewModel::instance() {
  static FontDownViewModel* downloads = new FontDownViewModel(&FontDataViewModel::instance(), fontAppNet(),
                                                              &fontAppStore(), fileTool().fontFileDirPath());
  return *downloads;
}

// "My Font" becomes "My-Font.ttf" before the folder is put in front. The blanks are replaced in
// the file name only, so a folder path with blanks keeps them.
QString FontDownViewModel::ttfFilePath(const QString& name) const {
  QString file = name + QStringLiteral(".ttf");
  file.replace(u' ', u'-');
  return netPathInFolder(folder_, file);
}

void FontDownViewModel::saveFontDownInfoToDB(const FontModel& font) {
  if (store_) store_->addKeyValue(fontKey(kFontDbKeyPrefix, font.name), ttfFilePath(font.name));
}

QString FontDownViewModel::storedTtfPath(const QString& name) const {
  // The path written when the font arrived: a file stored under an earlier
  // form of the safe name is still found.
  const QString stored = store_ ? store_->getValue(fontKey(kFontDbKeyPrefix, name)) : QString();
  const QString current = ttfFilePath(name);
  // The current path wins whenever its file exists, and the stored one is taken only if its own
  // file exists. With neither file there the current path is returned, and registerFont then fails
  // when it opens it.
  return !QFile::exists(current) && !stored.isEmpty() && QFile::exists(stored) ? stored : current;
}

bool FontDownViewModel::hasDownFont(const QString& name) const {
  return store_ && store_->hasValue(fontKey(kFontDbKeyPrefix, name));
}

void FontDownViewModel::setDownloading(const QString& name, bool on) {
  // Asking for the state already in force does nothing, which keeps each name in the list once and
  // sends changed() only for a real change.
  if (on == downloading_.contains(name)) return;
  QStringList next = downloading_;
  if (on)
    next << name;
  else
    next.removeAll(name);
  downloading_ = next;
  emit changed();
}

// The parameters are taken by value so that the strings live in the coroutine's frame, whatever
// becomes of the caller's.
QCoro::Task<bool> FontDownViewModel::loadFont(QString family, QString path) { co_return registerFont(family, path); }

bool FontDownViewModel::registerFont(const QString& family, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  // Under a family of its own the file's face is the only one of that
  // name: a system face of the file's family (another weight, say) never
  // stands in for it on the board, in previews or in print.
  const QString own = family + QStringLiteral(" (downloaded)");
  const std::optional<QByteArray> renamed = platform::fontWithFamilyName(data, own);
  // When no renamed copy could be made, the file's bytes are registered as they are, under the
  // family the file itself carries.
  const int id = QFontDatabase::addApplicationFontFromData(renamed.value_or(data));
  if (id < 0) return false;
  // The toolkit knows the font under the file's family: the catalog's name
  // leads there.
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  // For a catalog name "Demo" and a registered family "Demo (downloaded)", a QFont asking for
  // "Demo" is led to the latter. No substitution is needed when the file already offers the
  // catalog's name.
  if (!families.isEmpty() && !families.contains(family)) QFont::insertSubstitution(family, families.first());
  if (renamed && families.contains(own)) render::setFontFileFamily(family, own);
  // A font registered again stays in the list once, while the redraw and the signal below still go
  // out.
  if (!registered_.contains(family)) registered_ << family;
  render::fontsChanged();
  emit fontRegistered(family);
  return true;
}

QCoro::Task<void> FontDownViewModel::downFont(FontModel font) {
  const QString name = font.name;
  if (name.isEmpty()) {
    qDebug().noquote() << QString::fromUtf8(" 无字体名字");
    co_return;
  }
  if (hasDownFont(name)) {
    qDebug().noquote() << name + QString::fromUtf8(" 已经下载过了");
    // Toolkit registrations last only for the run, so a font stored in an earlier run is
    // registered from its file at the first request. The store key alone decides that a font
    // counts as stored.
    if (!registered_.contains(name)) registerFont(name, storedTtfPath(name));
    co_return;
  }
  if (isDownLoading(name)) {
    qDebug().noquote() << name + QString::fromUtf8("  下载中");
    co_return;
  }
  // The name counts as on its way from here, so a second call while the
  // address is looked up starts nothing either.
  setDownloading(name, true);
  QPointer<FontDownViewModel> self(this);
  QString address = font.attachmentUrl;
  if (address.isEmpty()) {
    // Loaded entries settle the question: a name not among them gets no request to the service,
    // which is asked only while the catalog is absent or empty.
    if (catalog_ && !catalog_->entries().isEmpty()) {
      for (const FontModel& f : catalog_->entries())
        if (f.name == name) {
          address = f.attachmentUrl;
          break;
        }
    } else if (net_) {
      const std::optional<FontModel> found = (co_await getFontModel(*net_, name)).value_or(std::nullopt);
      // The object may have been destroyed while the request was pending, so no member may be read
      // before this check.
      if (!self) co_return;
      if (found) address = found->attachmentUrl;
    }
  }
  if (address.isEmpty()) {
    LLogTime::instance().e(QString::fromUtf8("没有找到网络字体 : ") + name);
    setDownloading(name, false);
    co_return;
  }
  font.attachmentUrl = address;
  // The downloaded file is named after the last part of the address and the font file after the
  // catalog name, so the two paths usually differ.
  const QString download = netPathInFolder(folder_, QUrl(address).fileName());
  const QString ttf = ttfFilePath(name);
  QDir().mkpath(folder_);
  FontDownloadHandlers h;
  h.onProgress = [](qint64, qint64) {};
  h.onFail = [self, name] {
    qDebug().noquote() << QString::fromUtf8("下载失败");
    if (self) self->setDownloading(name, false);
  };
  // The mark is cleared last. A listener that calls downFont during these signals therefore finds
  // the name stored or still in progress, and starts no second download.
  h.onSuccess = [self, font, ttf] {
    qDebug().noquote() << QString::fromUtf8("下载完成");
    if (!self) return;
    self->saveFontDownInfoToDB(font);
    self->registerFont(font.name, ttf);
    if (self->catalog_) self->catalog_->refreshUI();
    self->setDownloading(font.name, false);
  };
  downloadTTF(address, download, ttf, std::move(h), this);
}
