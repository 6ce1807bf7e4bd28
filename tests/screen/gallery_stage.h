#pragma once
// What the screen gallery's rows share: the patterned page the windows open
// over, the parts a window may need (made per row, gone after it) and the
// row itself. The rows live in the gallery test and in gallery_rows_*.cpp.
#include "app/controls/dialog_layer.h"
#include "app/core/file_tool.h"
#include "app/core/key_value_store.h"
#include "app/l10n/app_lang.h"
#include "app/model/user_model_box.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/setting_dialog.h"
#include "library/new_label_fixture.h"
#include "screen/pattern_window.h"
#include "support/controls_fixture.h"

#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace screengallery {

// The page the windows open over: a pattern, so that a see-through window
// cannot pass for a painted one, and an anchor for the pop-ups.
class GalleryPage : public PatternWindow {
 public:
  GalleryPage() {
    anchor_ = new QWidget(this);
    anchor_->setGeometry(300, 200, 200, 40);
  }
  QWidget* anchor() const { return anchor_; }

 private:
  QWidget* anchor_;
};

class GalleryBox : public KeyValueStore {
 public:
  QHash<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values[key] = value; }
};

class GalleryUserBox : public UserModelBox {
 public:
  UserModel getUserModel() const override { return UserModel::empty(); }
  void updateUserModel(const UserModel&) override {}
  void deleteUserModel() override {}
};

// What a row's window may need; made once per row, gone after it.
struct GalleryStage {
  GalleryPage* page = nullptr;
  DialogLayer* layer = nullptr;
  libtest_labeldialog::DialogParts parts;  // printer model, library scope, loopback cloud
  GalleryBox box;
  GalleryUserBox userBox;
  FileTool files;
  AppLang lang{&box, [] { return QLocale(QStringLiteral("en_US")); }};
  PackageDataViewModel package{[](std::function<void(std::optional<PackageInfo>)> done) {
    done(PackageInfo{"zantro_desktop", "Zantro_desktop", "1.2.1", "1"});
  }};
  std::unique_ptr<UserInfoViewModel> user;
  // What a row made for its window, kept until the row is over; the undos
  // run first, newest first.
  std::vector<std::shared_ptr<void>> keep;
  std::vector<std::function<void()>> undo;

  GalleryStage() {
    user = std::make_unique<UserInfoViewModel>(parts.net, userBox);
    pictureCatalogAccess() = {.net = &parts.net,
                              .boxes = &parts.boxes.kesto(),
                              .deviceName = [] { return QStringLiteral("P1"); },
                              .isDesigner = {},
                              .hasLogin = [] { return false; },
                              .askSignIn = {}};
  }
  ~GalleryStage() {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
    pictureCatalogAccess() = {};
  }
  bool settled() const {
    return QTest::qWaitFor([this] { return ztest::layerSettled(*layer); }, 10000);
  }

  // The newest entry of the layer: the window just opened.
  QWidget* newest(LayerEntryKind kind) const {
    const QWidgetList open = layer->openContents(kind);
    return open.isEmpty() ? nullptr : open.last();
  }
  QWidget* openSettings() {
    const QString tag = SettingDialog::show(
        {.appLang = &lang, .package = &package, .checkVersion = {}, .makeBackupDialog = {}, .fileTool = &files});
    return layer->openContent(tag);
  }
  // A tap on a child of the newest dialog, once it has settled.
  bool tap(const char* name) {
    QWidget* dialog = newest(LayerEntryKind::dialog);
    QWidget* w = dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    return tapOn(w);
  }
  // A tap on w once the layer has settled.
  bool tapOn(QWidget* w) {
    if (!w || !settled()) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
  }
};

using GalleryOpen = std::function<QWidget*(GalleryStage&)>;

struct GalleryRow {
  const char* name;
  GalleryOpen open;         // how it is opened; gives the window
  const char* mustShow;     // a child (object or class name) that must be visible in it
  double tolerance = 0.01;  // share of pixels allowed to differ (moving parts)
  bool rightToLeft = false;
  QColor ground{};                           // when given: the commonest colour of the part on screen
  void (*close)(QWidget* window) = nullptr;  // how it is closed when the layer may not close it
};

// Every row of the gallery: its own windows, then each area's.
const QList<GalleryRow>& allGalleryRows();
// The child of `window` named or of the class `what` that shows; the window
// itself for an empty name.
QWidget* galleryFindShown(QWidget* window, const QString& what);
// A fresh stage over `page` (kept in `stage`, which outlives the window's
// parts) and the row's window opened on it; null when it did not open.
QWidget* galleryOpenOnFreshStage(std::unique_ptr<GalleryStage>& stage, GalleryPage* page, const GalleryRow& row);
// Closes what a row opened and waits until the layer shows nothing.
bool galleryCloseAll(GalleryStage& stage, const GalleryRow& row, QWidget* window);

// The rows of the other files, by area.
QList<GalleryRow> sheetAndPrintGalleryRows();
QList<GalleryRow> libraryGalleryRows();
QList<GalleryRow> editorGalleryRows();
QList<GalleryRow> accountGalleryRows();

}  // namespace screengallery
