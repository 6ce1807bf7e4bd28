/*
 * Asks the service whether a newer version exists and shows at most one dialog about the answer.
 * showVersion() awaits VersionCheckViewModel::check(), which waits for the package information,
 * consults the stored ignore list if asked to, and sends the installed version. The resulting
 * VersionModel selects the new-version dialog, the latest-version dialog or nothing. Both dialogs
 * are shown under one tag, by which their buttons close them, and the ignore button writes to the
 * list that check() reads. Installing leads on to a store page or the download dialog.
 */
#include "app/pages/setting/version_check.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/l10n/localize.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/setting_widgets.h"
#include "app/pages/setting/store_links.h"
#include "app/pages/setting/version_down.h"
#include "app/store/kesto_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <coroutine>

VersionModel silentVersionResult() {
  VersionModel m;
  // showVersion() tests this flag before anything else, so neither dialog appears, even for a
  // manual check.
  m.showDialog = false;
  return m;
}

// The model's own defaults decide what a failed check leads to; showVersion() also starts from
// this result in case check() throws.
VersionModel failureVersionResult() { return VersionModel{}; }

namespace versioncheck {

// Resumes once the package information has arrived or failed.
struct PackageSettled {
  // Must not be null; check() tests the pointer before it waits.
  PackageDataViewModel* package;
  bool await_ready() const {
    const PackageDataViewModel::Status s = package->status();
    // An error counts as settled too, otherwise a failed package lookup would leave the check
    // suspended.
    return s == PackageDataViewModel::Status::ready || s == PackageDataViewModel::Status::error;
  }
  void await_suspend(std::coroutine_handle<> handle) const {
    package->whenSettled([handle] { handle.resume(); });
  }
  // Returns nothing, so the waiting code reads the version from the model itself and does not
  // learn here whether the lookup failed.
  void await_resume() const noexcept {}
};

// The stored list; empty when the key is absent or holds another kind.
kesto::KestoStringSet ignoredVersions(const KestoManager& store) {
  if (!store.hasValue(kIgnoreVersionKey)) return {};
  const kesto::KestoValue value = store.getValue(kIgnoreVersionKey);
  // The kind is tested before as<>() is used, so a value of another kind reads as an empty list.
  if (value.kind() != kesto::KestoKind::StringSet) return {};
  return value.as<kesto::KestoStringSet>();
}

QWidget* versionBody(const char* name) {
  auto* body = new QWidget;
  // The name is how the dialog constructors find this body again once the base class has taken it.
  body->setObjectName(QString::fromLatin1(name));
  return body;
}

// A text shown as it is, never looked up.
TextLocalize* plainText(const QString& text, TextLocalizeArgs args) {
  // The text is given both as the label's text and as its notTranslate value, for wording that is
  // already final, such as release notes.
  args.notTranslate = text;
  return new TextLocalize(text, std::move(args));
}

AppButton* versionButton(const QString& title, double width, bool theme, std::function<void()> onTap) {
  AppButtonArgs b;
  b.title = title;
  b.width = width;
  b.height = 50;
  b.bgColor = theme ? kThemeColor : kColorGreyEBEBEB;
  b.titleColor = theme ? kWhiteColor : kBlackColor282828;
  b.onTap = std::move(onTap);
  AppButton* button = appButton(b);
  // The title doubles as the object name, so changing a title also changes the name the button is
  // found by.
  button->setObjectName(title);
  return button;
}

// The logo at the left and a white card holding `card`'s rows.
QVBoxLayout* logoAndCard(QWidget* body) {
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(qRound(uiRatio(30)), qRound(uiRatio(30)), qRound(uiRatio(30)), qRound(uiRatio(30)));
  row->setSpacing(qRound(uiRatio(20)));
  row->addWidget(logoIconWidget(), 0, Qt::AlignTop);
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("versionCard"));
  // A plain QWidget paints its palette's window colour as a background only with this on; without
  // it the white set below would not show.
  card->setAutoFillBackground(true);
  QPalette pal = card->palette();
  pal.setColor(QPalette::Window, Qt::white);
  card->setPalette(pal);
  row->addWidget(card, 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(uiRatio(12)));
  return column;
}

// Takes over the dialog: it goes to the dialog layer or, when there is none, is deleted at once so
// that it does not leak.
void showVersionDialog(QWidget* dialog) {
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(dialog, {.tag = kVersionDialogTag});
  else
    delete dialog;
}

}  // namespace versioncheck

using namespace versioncheck;

VersionCheckViewModel::VersionCheckViewModel(VersionCheckSources sources) : sources_(sources) {}

KestoManager& VersionCheckViewModel::store() const { return sources_.store ? *sources_.store : kestoDB(); }

// A member coroutine that reads sources_ after it resumes, so the view model and the objects its
// sources point to must outlive the returned task.
QCoro::Task<VersionModel> VersionCheckViewModel::check(bool useIgnoreList) {
  QString installed;
  if (sources_.package) {
    // Waiting first keeps the version from being read before it has arrived. Without a package
    // source the version stays empty and the check still runs.
    co_await PackageSettled{sources_.package};
    installed = sources_.package->version();
  }
  // The list holds installed versions, not offered ones: with 2.1.0 installed and listed, no
  // request is sent, however new the offer, until the installed version changes.
  if (useIgnoreList && ignoredVersions(store()).contains(installed)) co_return silentVersionResult();
  NetService& net = sources_.net ? *sources_.net : NetService::instance();
  auto request = NetServiceFirmware::verifyForDesk(net, installed);
  const CloudOutcome<VersionModel> got = co_await request;
  // No usable reply, for whatever reason, offers no update.
  if (!got) llog().e(QStringLiteral("version check: ") + failureText(got.failure()));
  VersionModel reply = got.value_or(failureVersionResult());
  // Set on the failure result as well, so a dialog shows the program's own version whatever the
  // reply carried.
  reply.currentVersion = installed;
  co_return reply;
}

KestoWrite VersionCheckViewModel::addIgnoreCurrentVersion() {
  const QString installed = sources_.package ? sources_.package->version() : QString();
  // The list is read, extended and stored whole, so versions ignored earlier are kept. A stored
  // value of another kind reads as empty and is replaced.
  kesto::KestoStringSet set = ignoredVersions(store());
  set.insert(installed);
  return store().addKeyValue(kIgnoreVersionKey, kesto::KestoValue(set));
}

QCoro::Task<void> showVersion(bool useIgnoreList, VersionCheckSources sources, bool isAutoCheck) {
  if (!isAutoCheck) showLoadingLocalize();
  VersionModel model = failureVersionResult();
  // Exceptions stop here, so the loading box is still closed below and the model keeps the failure
  // result.
  try {
    // Declared before the task and in the same block, so the view model is still there whenever
    // check() resumes.
    VersionCheckViewModel check(sources);
    auto running = check.check(useIgnoreList);
    model = co_await running;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("version check failed: ") + QString::fromUtf8(e.what()));
  }
  // Closed in every outcome; a failure toast on screen is left to expire.
  if (!isAutoCheck) dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!model.showDialog) co_return;
  // An automatic check that finds nothing newer shows no dialog; the latest-version dialog answers
  // a user who asked.
  if (model.hasNewVersion)
    showVersionDialog(new VersionCheckDialog(model, sources));
  else if (!isAutoCheck)
    showVersionDialog(new VersionLatestDialog(model));
}

void installNewVersion(const VersionModel& model) {
  // On a Mac the store is the way; on Linux the update is downloaded and
  // the download dialog says where it is kept (nothing installs it here).
  if (StoreFlags::isMac() && !StoreFlags::isWindows()) return;
  // A Windows store build opens its store page instead of downloading an installer.
  if (StoreFlags::isWinStore()) return openWinStore();
  dismissDialog(kVersionDialogTag);
  if (DialogLayer* layer = DialogLayer::instance()) layer->showDialog(new VersionDownDialog(model.installPackagePath));
}

// The base class wants its body at construction, so it gets an empty named widget, which is then
// looked up by that name and filled. The name must be the same in both places, or the lookup gives
// null.
VersionCheckDialog::VersionCheckDialog(const VersionModel& model, VersionCheckSources sources, QWidget* parent)
    : PublicDialogWidget(
          versionBody("versionCheckBody"), QStringLiteral("setting_CheckVersion"),
          {.bgColor = Qt::white, .height = 560, .onTapClose = [] { dismissDialog(kVersionDialogTag); }, .width = 800},
          parent) {
  setObjectName(QStringLiteral("versionCheckDialog"));
  QVBoxLayout* card = logoAndCard(bodyBox()->findChild<QWidget*>(QStringLiteral("versionCheckBody")));
  auto* heading =
      new TextLocalize(QStringLiteral("hasNewVersion"), {.color = kThemeColor, .fontSize = 22, .maxLines = 2});
  heading->setObjectName(QStringLiteral("versionHeading"));
  card->addWidget(heading);
  const QString installed = sources.package ? sources.package->version() : QString();
  // The message is already localised with both version numbers filled in, so it goes in as plain
  // text.
  auto* message = plainText(Localize::current().versionDeffrence(model.version, installed),
                            {.color = kColorGreyAEAEAE, .fontSize = 16, .maxLines = 2});
  message->setObjectName(QStringLiteral("versionMessage"));
  card->addWidget(message);
  auto* notes = plainText(model.content, {.color = kColorGreyAEAEAE,
                                          .fontSize = 15,
                                          .maxLines = 7,
                                          .overflow = TextOverflow::ellipsis,
                                          .textAlign = Qt::AlignLeft | Qt::AlignTop});
  notes->setObjectName(QStringLiteral("versionNotes"));
  // The fixed height keeps the buttons in the same place for short and long notes; text beyond
  // seven lines ends in an ellipsis.
  notes->setFixedHeight(qRound(uiRatio(200)));
  card->addWidget(notes);
  auto* divider = new QWidget;
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, kColorGreyEBEBEB);
  divider->setPalette(pal);
  card->addWidget(divider);
  auto* buttons = new QHBoxLayout;
  // The sources are captured by value, as the button outlives this constructor. What gets stored
  // is the installed version, which is the one check() looks up; the later button stores nothing,
  // so the next check may ask again.
  buttons->addWidget(versionButton(QStringLiteral("ignoreThisVersion"), 180, false, [sources] {
    VersionCheckViewModel(sources).addIgnoreCurrentVersion();
    dismissDialog(kVersionDialogTag);
  }));
  buttons->addStretch(1);
  buttons->addWidget(
      versionButton(QStringLiteral("noticeLater"), 180, false, [] { dismissDialog(kVersionDialogTag); }));
  buttons->addStretch(1);
  buttons->addWidget(versionButton(QStringLiteral("installNew"), 180, true, [model] { installNewVersion(model); }));
  card->addLayout(buttons);
  card->addStretch(1);
}

// Built like the new-version dialog: a named empty body goes to the base class and is filled here.
VersionLatestDialog::VersionLatestDialog(const VersionModel& model, QWidget* parent)
    : PublicDialogWidget(
          versionBody("versionLatestBody"), QStringLiteral("setting_CheckVersion"),
          {.bgColor = Qt::white, .height = 350, .onTapClose = [] { dismissDialog(kVersionDialogTag); }, .width = 500},
          parent) {
  setObjectName(QStringLiteral("versionLatestDialog"));
  QVBoxLayout* card = logoAndCard(bodyBox()->findChild<QWidget*>(QStringLiteral("versionLatestBody")));
  auto* heading =
      new TextLocalize(QStringLiteral("isLastVersion"), {.color = kThemeColor, .fontSize = 20, .maxLines = 2});
  heading->setObjectName(QStringLiteral("versionHeading"));
  card->addWidget(heading);
  // With 2.1.0 installed the text is "2.1.0 isNewstVersion", and "2.1.0 " is passed separately as
  // the part not to translate.
  const QString prefix = model.currentVersion + QStringLiteral(" ");
  auto* line =
      new TextLocalize(prefix + QStringLiteral("isNewstVersion"),
                       {.color = kColorGreyAEAEAE, .fontSize = 16, .maxLines = 2, .notTranslatePrefix = prefix});
  line->setObjectName(QStringLiteral("versionMessage"));
  card->addWidget(line);
  // The stretch takes the spare height, which keeps the texts at the top and pushes the close
  // button to the bottom.
  card->addStretch(1);
  card->addWidget(versionButton(QStringLiteral("button_close"), 150, false, [] { dismissDialog(kVersionDialogTag); }),
                  0, Qt::AlignRight);
}
