/*
 * Turns a template into a share text, and a pasted share text back into a template. Going out, a
 * coroutine picks one of three routes: a signed-in owner's cloud template goes by id, another
 * cloud template is fetched and sent whole, and a local one has its files stored first, so that
 * the request carries web addresses. A failed step shrinks to an empty text, which is what the
 * callers test for. Coming in, the code is cut out of the text, the template fetched, and its ids
 * and times rewritten. The view model holds a sorted copy of the received templates, read again
 * after a deletion.
 */
#include "app/pages/library/share_template.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/net/net_service_catalog.h"
#include "app/net/storage_upload.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/upload_template.h"
#include "app/store/kesto_manager.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace file_local {

// Serves both routes that send a whole template. The preview and the elements come as separate
// arguments because a local template's own fields still name local files when the uploaded
// addresses are ready.
ShareCodeByDevIdModel wholeTemplateRequest(const TemplateModel& t, const QString& accessKeyId, const QString& dev,
                                           const QString& devId, const QString& preview, const QString& ribbonData) {
  ShareCodeByDevIdModel m;
  m.width = t.width;
  m.height = t.height;
  m.accessKeyId = accessKeyId;
  m.cableLength = t.cableLength;
  m.cableRotation = t.cableRotation;
  m.dev = dev;
  m.devId = devId;
  m.gap = t.gap;
  m.isCable = t.isCable;
  // The service reads the fixed-length mark from isFixed.
  m.isLengthFixed = t.isFixed ? 1 : 0;
  m.name = t.name;
  m.paperCode = t.paperCode;
  m.paperType = t.paperType;
  m.preview = preview;
  m.ribbonData = ribbonData;
  m.rotation = t.rotation;
  m.version = 6;
  m.isVip = t.isVip;
  return m;
}

// Looks at the prefix alone, and case counts: a source that fails this test is taken for a local
// file and uploaded.
bool isWebAddress(const QString& src) {
  return src.startsWith(QStringLiteral("https://")) || src.startsWith(QStringLiteral("http://"));
}

// Logs the reason and hands back the empty text, so that a failing step can end its coroutine in
// one statement.
QString shareFailed(const CloudFailure& failure) {
  llog().e(QStringLiteral("share: ") + failureText(failure));
  return {};
}

QString shareCode(const CloudOutcome<QString>& code) { return code ? *code : shareFailed(code.failure()); }

// The model is taken by value, so the coroutine owns it across its waits; services is a reference
// and has to outlive the whole share.
QCoro::Task<QString> shareSteps(LibraryServices& services, TemplateModel model) {
  NetService* net = services.net();
  if (!net) co_return QString();
  // The same id goes with the credentials request and with a whole-template request; the by-id
  // route makes a new one for itself.
  const QString devId = newDeviceId();
  // A step that fails ends the share without a code; the client has shown
  // why (the log says it too).
  auto credentialsTask = NetServiceShare::getStorageCredentials(*net, devId);
  // Credentials are fetched before the route is chosen, so a refusal here ends the by-id route
  // too, although that one uploads nothing.
  const CloudOutcome<StorageCredentials> credentials = co_await credentialsTask;
  if (!credentials) co_return shareFailed(credentials.failure());
  const QString dev = services.deviceName();

  // This branch works from the template's id: the content is asked from the service again, and
  // what the model holds locally is not sent.
  if (model.localStorageType == 2) {
    // Only a signed-in owner shares by id; signed out, a system template
    // (userId 0) would otherwise pass for one's own.
    if (services.userId() > 0 && services.userId() == model.userId) {
      ShareCodeByIdModel byId;
      byId.dev = dev;
      byId.devId = newDeviceId();
      byId.templateId = QString::number(model.id);
      auto codeTask = NetServiceShare::getShareCodeById(*net, byId);
      co_return shareCode(co_await codeTask);
    }
    auto fetchTask = NetServiceTemplate::getTemplateInfo(*net, model.id, true);
    const CloudOutcome<TemplateModel> fetched = co_await fetchTask;
    if (!fetched) co_return shareFailed(fetched.failure());
    // The fetched preview and elements go out unchanged; no file is stored on this route.
    auto codeTask = NetServiceShare::getShareCodeByDevId(
        *net,
        wholeTemplateRequest(*fetched, credentials->accessKeyId, dev, devId, fetched->preview, fetched->ribbonData));
    co_return shareCode(co_await codeTask);
  }

  // From here on the template is a local one. The preview goes first, so a template without a
  // preview file stops before any of its pictures is uploaded.
  const std::optional<QString> previewPath = templatePreviewFile(services, model);
  if (!previewPath) co_return QString();
  auto previewTask = storeTemplateFile(*previewPath, *credentials);
  const std::optional<QString> preview = co_await previewTask;
  if (!preview) co_return QString();
  QList<EditRibbonBaseModel> wrappers = ribbonTransformTool().getRibbonDataToModel(model.ribbonData);
  // Pictures are stored one after another, and the addresses are written into the wrappers in
  // place. The list lives in the coroutine, so the reference stays good across the wait.
  for (EditRibbonBaseModel& wrapper : wrappers) {
    const std::optional<RibbonModel> element = getRibbonModel(wrapper);
    const auto* image = element ? element->getIf<ImageRibbonModel>() : nullptr;
    // An element that cannot be read, is no picture or already has a web address keeps its data as
    // it was.
    if (!image || isWebAddress(image->imageSrc)) continue;
    const std::optional<QString> path = templateLocalFile(services, model, image->imageSrc);
    if (!path) co_return QString();
    auto imageTask = storeTemplateFile(*path, *credentials);
    const std::optional<QString> address = co_await imageTask;
    if (!address) co_return QString();
    // The image pointer leads into the const element, so a copy takes the new address; the
    // wrapper's data is then rebuilt from that copy.
    ImageRibbonModel moved = *image;
    moved.imageSrc = *address;
    wrapper.data = imageRibbonModelToJson(moved);
  }
  // Asked for last, when every local picture has its address: the elements are written to JSON
  // from the changed wrappers, not from model.ribbonData.
  auto codeTask = NetServiceShare::getShareCodeByDevId(
      *net, wholeTemplateRequest(model, credentials->accessKeyId, dev, devId, *preview,
                                 ribbonTransformTool().getRibbonBaseModelToJson(wrappers)));
  co_return shareCode(co_await codeTask);
}

}  // namespace file_local

// Keeps a std::exception thrown in the steps from reaching the caller: it is logged and becomes
// the same empty text as a refused request.
QCoro::Task<QString> shareTemplate(LibraryServices& services, TemplateModel model) {
  try {
    auto steps = file_local::shareSteps(services, std::move(model));
    co_return co_await steps;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("share: ") + QString::fromUtf8(e.what()));
  }
  co_return QString();
}

QCoro::Task<QString> shareTemplateProvider(LibraryServices& services, TemplateModel model) {
  auto share = shareTemplate(services, std::move(model));
  co_return co_await share;
}

// The loading box has to go before the share dialog comes up, since dismissTopDialog closes
// whatever is on top. An error in the steps arrives as an empty text, so the box is taken down
// then as well.
QCoro::Task<void> shareFromList(LibraryServices& services, TemplateModel model) {
  showLoadingLocalize();
  auto share = shareTemplateProvider(services, std::move(model));
  const QString text = co_await share;
  dismissTopDialog();
  if (!text.isEmpty()) showShareCodeDialog(text);
}

QWidget* showShareCodeDialog(const QString& text) {
  auto* body = new QWidget;
  auto* outer = new QVBoxLayout(body);
  const int margin = qRound(uiRatio(20));
  outer->setContentsMargins(margin, margin, margin, margin);
  auto* white = new QWidget(body);
  white->setObjectName(QStringLiteral("shareArea"));
  // Without the auto fill the palette's window colour would not be painted, and the area would
  // show the dialog's grey.
  white->setAutoFillBackground(true);
  QPalette pal = white->palette();
  pal.setColor(QPalette::Window, Qt::white);
  white->setPalette(pal);
  outer->addWidget(white);
  auto* column = new QVBoxLayout(white);
  column->setContentsMargins(qRound(uiRatio(60)), qRound(uiRatio(40)), qRound(uiRatio(60)), 0);
  column->setSpacing(qRound(uiRatio(50)));
  // Shown as the service wrote it: the text is no message key.
  auto* shown = new TextLocalize(text, {.fontSize = 20, .maxLines = 6, .notTranslate = text}, white);
  shown->setObjectName(QStringLiteral("shareText"));
  column->addWidget(shown, 1);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  row->addStretch(1);
  AppButton* cancel = appButton({.bgColor = kColorGreyEBEBEB,
                                 .fontSize = 16,
                                 .height = 40,
                                 .onTap = [] { dismissTopDialog(); },
                                 .radius = 6,
                                 .title = QStringLiteral("button_cancel"),
                                 .titleColor = kBlackColor,
                                 .width = 200},
                                white);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  // The text is captured by value because the click comes long after this function has returned.
  // The dialog is closed before the toast is shown.
  AppButton* paste = appButton({.bgColor = kThemeColor,
                                .fontSize = 16,
                                .height = 40,
                                .onTap =
                                    [text] {
                                      QGuiApplication::clipboard()->setText(text);
                                      dismissTopDialog();
                                      showToastLocalize(QStringLiteral("Copied_to_clipboard"));
                                    },
                                .radius = 6,
                                .title = QStringLiteral("button_toPaste"),
                                .titleColor = Qt::white,
                                .width = 200},
                               white);
  paste->setObjectName(QStringLiteral("button_toPaste"));
  row->addWidget(cancel);
  row->addSpacing(qRound(uiRatio(20)));
  row->addWidget(paste);
  row->addStretch(1);
  column->addSpacing(qRound(uiRatio(30)));
  auto* dialog = publicDialogWidget(body, QStringLiteral("shareTemplate"),
                                    {.bgColor = kColorGreyF8F8F8, .height = 400, .width = 700});
  // Without a dialog layer the content is still built and returned, just not shown.
  if (DialogLayer* layer = DialogLayer::instance()) layer->showDialog(dialog);
  return dialog;
}

std::optional<QString> shareCodeOf(const QString& text) {
  // Not ".": it matches some line breaks.
  static const QRegularExpression marks(QString::fromUtf8("✪([^\\n\\r\\x{2028}\\x{2029}]*?)✪"));
  // In "✪ab(line break)✪cd✪" the first mark finds no partner on its line, so the match starts at
  // the second one and gives "cd". In "✪ab✪cd✪" the lazy match stops at the nearest mark and gives
  // "ab". Two marks side by side give an empty code, which is not the same as none.
  const QRegularExpressionMatch m = marks.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

// A text without a code ends here before any request is made. The result is handed back unsaved;
// keeping it is up to the caller.
QCoro::Task<std::optional<TemplateModel>> getShareTemplate(LibraryServices& services, QString text) {
  const std::optional<QString> code = shareCodeOf(text);
  if (!code || !services.net()) co_return std::nullopt;
  auto fetch = NetServiceShare::getShareTemplate(*services.net(), *code);
  const CloudOutcome<TemplateModel> fetched = co_await fetch;
  if (!fetched) {
    llog().e(QStringLiteral("share import: ") + failureText(fetched.failure()));
    co_return std::nullopt;
  }
  // Nothing from outside picks this computer's folder or ids.
  TemplateModel received = withoutLocalFields(*fetched);
  // One reading of the clock feeds both the written times and the stamp, so they name the same
  // moment; the stamp is what the received list is sorted by.
  const QDateTime now = QDateTime::currentDateTime();
  received.createTime = received.updateTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  received.updateTimeStamp = now.toMSecsSinceEpoch();
  // Both ids come from the code, so importing the same share text again gives the same ids.
  received.localUUID = received.localShareID = *code;
  co_return received;
}

// Loads at once. Nobody can be connected to changed() yet, so a new view takes its first list from
// state().
ShareTemplateViewModel::ShareTemplateViewModel(KestoManager& kesto, QObject* parent) : QObject(parent), kesto_(kesto) {
  reloadData();
}

void ShareTemplateViewModel::reloadData() {
  state_ = kesto_.getAllTemplateShareModel();
  // The sort is stable: templates with equal stamps keep the order the store gave them. Stamps
  // 100, 300, 300 become 300, 300, 100 with the two equal ones in their old order.
  std::stable_sort(state_.begin(), state_.end(), [](const TemplateModel& a, const TemplateModel& b) {
    return a.updateTimeStamp > b.updateTimeStamp;
  });
  emit changed();
}

// The model may be an element of state(): it is used before reloadData replaces the list, and a
// reference to it must not be used after this call.
void ShareTemplateViewModel::deleteModel(const TemplateModel& model) {
  kesto_.deleteTemplateShareModel(model);
  reloadData();
}
