/*
 * Fills a fixed-size panel with the settings rows and builds them anew whenever the language
 * changes. The constructor passes an empty panel to the base class, finds it again by object name
 * and keeps its layout, which buildBody() empties and refills while the frame around it stays.
 * Taps open further dialogs, drop down the language list, clean the cache or check the version.
 * The cache size arrives independently of the rows, so showCacheSize() runs both on the provider's
 * signal and each time the cache row is built.
 */
#include "app/pages/setting/setting_dialog.h"

#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/rounded_box.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool_ex.h"
#include "app/core/screen_manage.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/lang_type.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/about_me_dialog.h"
#include "app/pages/setting/backup_dialog.h"
#include "app/pages/setting/setting_data_provider.h"
#include "app/pages/setting/setting_widgets.h"
#include "app/pages/setting/short_cut_keys_dialog.h"
#include "app/pages/setting/store_links.h"
#include "app/pages/setting/version_check.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kSettingGround(0xFFF5F6F8);
const QColor kSettingValueGrey(0xFF999999);

TextLocalize* greyText(const QString& shown) {
  // Values are shown as written, never looked up as keys.
  auto* t = new TextLocalize(
      QString(),
      {.color = kSettingValueGrey, .notTranslatePrefix = shown, .textAlign = Qt::AlignRight | Qt::AlignVCenter});
  t->setObjectName(QStringLiteral("settingValue"));
  return t;
}

// Hands the size back through `size` because the row needs it as rightWidgetSize, next to the
// widget itself. The width follows the text, while the height is 40 scaled units for any text.
QWidget* greyValue(const QString& shown, QSizeF* size) {
  TextLocalize* t = greyText(shown);
  *size = QSizeF(t->sizeHint().width() + 2, uiRatio(40));
  return sizedBox(t, size->toSize());
}
}  // namespace

namespace {
// 700 x 700 units with margins of 30, 20, 30 and 30; the white panel below
// the title bar less 50.
constexpr double kSettingSide = 700;
const QMarginsF kSettingPadding(30, 20, 30, 30);

QWidget* settingBody() {
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  auto* panel = new RoundedBox(Qt::white, uiRatio(6));
  // The dialog's constructor looks the panel up by this name and uses the result unchecked, so
  // both places must change together.
  panel->setObjectName(QStringLiteral("settingPanel"));
  // The width is 700 - 30 - 30 = 640 units, scaled. The height is 700 - 50 = 650 units, scaled,
  // from which the title bar's height is taken without scaling it here.
  panel->setFixedSize(qRound(uiRatio(kSettingSide - kSettingPadding.left() - kSettingPadding.right())),
                      qRound(uiRatio(kSettingSide - 50) - kDialogTitleWidgetHeight()));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bodyColumn->addWidget(panel, 0, Qt::AlignTop);
  bodyColumn->addStretch(1);
  return body;
}
}  // namespace

SettingDialog::SettingDialog(Context context, QWidget* parent)
    : PublicDialogWidget(settingBody(), QStringLiteral("setting_title"),
                         {.bgColor = kSettingGround,
                          .height = kSettingSide,
                          .onTapClose = dismissTopDialog,
                          .padding = kSettingPadding,
                          .width = kSettingSide},
                         parent),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("settingDialog"));
  panel_ = findChild<QWidget*>(QStringLiteral("settingPanel"));
  // The cast relies on settingBody() giving the panel a QVBoxLayout.
  panelColumn_ = static_cast<QVBoxLayout*>(panel_->layout());
  const FileTool& tool = context_.fileTool ? *context_.fileTool : fileTool();
  // Must exist before buildBody(), which reads its status through showCacheSize(). That read also
  // covers a measurement that ended before the signal was connected.
  cache_ = new CacheSizeProvider(tool, this);
  connect(cache_, &CacheSizeProvider::changed, this, &SettingDialog::showCacheSize);
  if (context_.appLang) connect(context_.appLang, &AppLang::changed, this, &SettingDialog::queueRebuild);
  buildBody();
}

SettingDialog::~SettingDialog() = default;

QString SettingDialog::show(Context context) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return {};
  return layer->showDialog(new SettingDialog(std::move(context)));
}

QList<QWidget*> SettingDialog::rows() const {
  QList<QWidget*> out;
  // The stretch at the end of the column has no widget and is passed over, so the result holds
  // rows only.
  for (int i = 0; i < panelColumn_->count(); ++i)
    if (QWidget* w = panelColumn_->itemAt(i)->widget()) out << w;
  return out;
}

void SettingDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) queueRebuild();
  PublicDialogWidget::changeEvent(event);
}

// A language switch reaches the dialog twice (the language's signal and the
// widgets' change event): the body is built once for both.
void SettingDialog::queueRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  // The dialog is the timer's context, so a rebuild still pending when it is destroyed never runs.
  // The flag is cleared before the build, so a language change during it queues another.
  QTimer::singleShot(0, this, [this] {
    rebuildQueued_ = false;
    buildBody();
  });
}

void SettingDialog::buildBody() {
  // takeAt() gives up the layout item but leaves its widget a child of the panel. The old row is
  // therefore hidden at once and deleted later from the event loop, as it may still be handling an
  // event; the item is deleted here.
  while (QLayoutItem* item = panelColumn_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const double rowWidth = panel_->width();
  const int margin = qRound(uiRatio(10));
  auto base = [&](const QString& title) {
    TileWidgetOptions o;
    o.width = rowWidth;
    o.padding = QMargins(margin, 0, margin, 0);
    o.text = title;
    o.showCutOffLine = true;
    o.rightIconSize = uiRatio(QSizeF(20, 20));
    return o;
  };
  auto add = [&](const char* name, TileWidgetOptions o) {
    TileWidget* tile = tileWidget(uiRatio(50), std::move(o));
    tile->setObjectName(QString::fromLatin1(name));
    panelColumn_->addWidget(tile);
    return tile;
  };
  // Rows with a forward arrow that open a further dialog over this one.
  auto navigation = [&](const char* name, const QString& title, std::function<void()> onTap) {
    TileWidgetOptions o = base(title);
    o.rightIconWidget = [] { return forwardArrow(); };
    o.onTap = std::move(onTap);
    return add(name, std::move(o));
  };
  auto show = [](QWidget* content) {
    if (DialogLayer* layer = DialogLayer::instance()) layer->showDialog(content);
  };

  navigation("settingAbout", QStringLiteral("setting_about"), [this, show] {
    AppLang* lang = context_.appLang;
    // The inner lambda holds the AppLang pointer instead of this dialog, and asks for the language
    // code only when called.
    show(new AboutMeDialog(500, 540, context_.package,
                           [lang] { return lang ? lang->currentLangCode() : QStringLiteral("en"); }));
  });

  {
    TileWidgetOptions o = base(QStringLiteral("setting_multiLanguage"));
    const QString current =
        context_.appLang ? context_.appLang->currentLangString() : langTypeDisplayName(LangType::en);
    QSizeF valueSize;
    QWidget* value = greyValue(current + QStringLiteral("  "), &valueSize);
    // Each call returns the one widget already built and measured above, so the row can place it
    // only once.
    o.rightWidget = [value] { return value; };
    o.rightWidgetSize = valueSize;
    o.rightIconWidget = [] { return forwardArrow(); };
    // The list hangs from the row itself.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    // The tap handler is needed before the row exists, so it shares a pointer that is filled once
    // add() returns the tile. That pointer turns null when a rebuild deletes the row.
    o.onTap = [this, anchor] {
      if (*anchor) openLanguageList(*anchor);
    };
    *anchor = add("settingLanguage", std::move(o));
  }

  navigation("settingShortcuts", QStringLiteral("setting_Shortcutkeys"),
             [show] { show(ShortcutkeysDialog(550, kPrintDialogH() / uiRatio(1)).build()); });

  {
    TileWidgetOptions o = base(QStringLiteral("setting_cleanCache"));
    // The size is fixed because the text is still empty here and changes later with the
    // measurement.
    QSizeF valueSize(uiRatio(120), uiRatio(40));
    TextLocalize* text = greyText(QString());
    cacheText_ = text;
    QWidget* value = sizedBox(text, valueSize.toSize());
    o.rightWidget = [value] { return value; };
    o.rightWidgetSize = valueSize;
    o.rightIconWidget = [] {
      return new AssetPicture(QStringLiteral("assets/icons/clean_icon@2x.png"), QSizeF(35, 40));
    };
    o.rightIconSize = uiRatio(QSizeF(35, 40));
    o.onTap = [this] { cleanCache(); };
    add("settingCache", std::move(o));
    // A rebuilt row takes its text from the provider's present state; no new changed() signal
    // would come for it.
    showCacheSize();
  }

  navigation("settingBackup", QStringLiteral("setting_BackupRecovery"), [this, show] {
    show(context_.makeBackupDialog ? context_.makeBackupDialog() : new BackupDialog(1000, 600, BackupDialogContext{}));
  });

  {
    TileWidgetOptions o = base(QStringLiteral("setting_CheckVersion"));
    const QString version = context_.package ? context_.package->version() : QString();
    QSizeF valueSize;
    QWidget* value = greyValue(version + QStringLiteral("  "), &valueSize);
    o.rightWidget = [value] { return value; };
    o.rightWidgetSize = valueSize;
    // The same test decides the icon here and the action on tap: with isAppStore() the row has no
    // icon and opens the store, even if checkVersion was supplied.
    if (StoreFlags::isAppStore()) {
      o.rightIconSize = QSizeF(0, 0);
    } else {
      o.rightIconWidget = [] {
        return new AssetPicture(QStringLiteral("assets/icons/reload_icon@2x.png"), QSizeF(35, 40));
      };
      o.rightIconSize = uiRatio(QSizeF(35, 40));
    }
    o.onTap = [this] {
      if (StoreFlags::isAppStore()) {
        openAppStore();
      } else if (context_.checkVersion) {
        context_.checkVersion();
      } else {
        auto check = showVersion(false, {.package = context_.package}, false);
        Q_UNUSED(check);
      }
    };
    add("settingVersion", std::move(o));
  }
  panelColumn_->addStretch(1);
}

void SettingDialog::openLanguageList(QWidget* anchor) {
  QList<ArrowListModel> entries;
  // The entries keep the order of allLangTypes(), because the callback turns the chosen index back
  // into a language through that list.
  for (LangType lang : allLangTypes()) entries.append({.type = 1, .title = langTypeDisplayName(lang), .image = {}});
  QPointer<SettingDialog> self(this);
  dropDownlistDialog(
      {.dx = 150}, anchor, entries,
      [self](int index, const QString&) {
        if (!self || !self->context_.appLang) return;
        const QList<LangType>& all = allLangTypes();
        // An index outside the list, such as -1, leaves the language as it is.
        if (index >= 0 && index < all.size()) self->context_.appLang->changeLang(all[index]);
      },
      {.itemForShow = 9, .lineHeight = uiRatio(50), .listHeight = uiRatio(450), .listWidth = uiRatio(300)});
}

void SettingDialog::cleanCache() {
  const FileTool& tool = context_.fileTool ? *context_.fileTool : fileTool();
  // Started, not awaited: the row is measured again after a fixed 2 s
  // whatever the deletion has done by then.
  FileToolEX::deleteAllFileInDirectory(tool.cacheDirectoryPath());
  showLoadingLocalize(QStringLiteral("setting_deleteing"));
  QPointer<SettingDialog> self(this);
  // The loading message is dismissed by its tag even if the settings dialog has closed in the
  // meantime; only the new measurement needs the dialog. invalidate() first blanks the size, and
  // the new one appears when measuring ends.
  AppTimer::instance().singleShot(2000, [self] {
    dismissDialog(QString::fromLatin1(kLoadingTag));
    if (self) self->cache_->invalidate();
  });
}

void SettingDialog::showCacheSize() {
  // The label is null before the first build or once its row is deleted. A signal arriving then
  // can be dropped, since the next build reads the state again.
  if (!cacheText_) return;
  // Measuring and failed both show a blank, whereas an empty cache that was measured shows "0.00M
  // ".
  cacheText_->setText(cache_->status() == CacheSizeProvider::Status::known ? cacheSizeText(cache_->bytes())
                                                                           : QString());
}
