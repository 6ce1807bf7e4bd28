/*
 * Uploads one local template in a fixed order: check the files, get storage credentials, store the
 * preview, the spreadsheets and pictures of the elements and the background, then send the record.
 * The record goes last because it is built from the addresses the earlier steps return, and a step
 * that fails ends the upload before it is sent. The queue enters through an installed uploader,
 * which counts failed results in one process-wide counter that the batch dialog resets and reads.
 * Exceptions on the way become a failed result.
 */
#include "app/pages/library/upload_template.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/net/net_service_catalog.h"
#include "app/net/storage_upload.h"
#include "app/net/upload_queue.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/library/library_dialog.h"
#include "app/pages/library/library_services.h"

#include <QPointer>
#include "app/render/image_painter.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace file_local {

// Gives an empty string when the stored name does not pass as a template folder name, so such a
// name is never joined to the template directory.
QString templateFolder(LibraryServices& services, const TemplateModel& model) {
  if (!isTemplateFolderName(model.localDirectoryName)) return {};
  return QDir(services.templateDir()).filePath(model.localDirectoryName);
}

// The model is taken by value because the coroutine uses it after suspending; the services are
// only referenced and must live until the task ends.
QCoro::Task<UploadTemplateModel> uploadSteps(LibraryServices& services, TemplateModel model, bool makeSystem) {
  const UploadTemplateModel failed{UploadTemplateRet::failed, std::nullopt};
  auto check = checkTemplateFileExist(services, model);
  const UploadTemplateModel checked = co_await check;
  // Runs before anything is sent, so a missing picture costs no transfer. The result is passed on
  // unchanged, with the template name the missing-files dialog shows.
  if (checked.ret != UploadTemplateRet::canUpload) co_return checked;
  NetService* net = services.net();
  if (!net) co_return failed;

  // A step that fails fails the upload; the client has shown why.
  auto credentialsTask = NetServiceShare::getStorageCredentials(*net, newDeviceId());
  const CloudOutcome<StorageCredentials> credentials = co_await credentialsTask;
  if (!credentials) {
    llog().e(QStringLiteral("upload: ") + failureText(credentials.failure()));
    co_return failed;
  }

  // Looked up again although the check has passed: the path is needed here, and the file may have
  // gone while the credentials were awaited.
  const std::optional<QString> previewPath = templatePreviewFile(services, model);
  if (!previewPath) co_return failed;
  auto previewTask = storeTemplateFile(*previewPath, *credentials);
  const std::optional<QString> preview = co_await previewTask;
  if (!preview) co_return failed;

  const QList<EditRibbonBaseModel> wrappers = ribbonTransformTool().getRibbonDataToModel(model.ribbonData);
  // The loop walks the decoded list and changes only this copy, so removing and appending below
  // cannot disturb the iteration.
  QList<EditRibbonBaseModel> sent = wrappers;
  for (const EditRibbonBaseModel& wrapper : wrappers) {
    const std::optional<RibbonModel> element = getRibbonModel(wrapper);
    // An element that does not decode has no files to store here, but its wrapper stays in the
    // list and is sent as it is.
    if (!element) continue;
    if (const auto* excel = element->getIf<ExcelRibbonModel>()) {
      // The spreadsheet is looked up by file name and md5. A failed lookup, an empty path and a
      // path that is no regular file all end the upload.
      auto findTask = ExcelTool::getExcelFilePath(excel->fileName, excel->md5);
      const FileToolResult<QString> found = co_await findTask;
      if (!found) {
        llog().e(QStringLiteral("upload: ") + failureText(found.failure()));
        co_return failed;
      }
      const QString& path = *found;
      if (path.isEmpty() || !QFileInfo(path).isFile()) co_return failed;
      auto excelTask = NetServiceTemplateExcel::uploadTemplateExcel(*net, path);
      const CloudOutcome<CloudExcelItem> stored = co_await excelTask;
      // A spreadsheet the cloud does not have would leave the record bound
      // to nothing there.
      if (!stored) co_return failed;
      // The element keeps its wrapper: unlike a picture, the spreadsheet's binding is not
      // rewritten with what the cloud returned.
      continue;
    }
    const auto* image = element->getIf<ImageRibbonModel>();
    // Matches https as well. Such a picture already has a web address and is neither read nor
    // stored again.
    if (!image || image->imageSrc.startsWith(QStringLiteral("http"))) continue;
    const std::optional<QString> path = templateLocalFile(services, model, image->imageSrc);
    if (!path) co_return failed;
    auto imageTask = storeTemplateFile(*path, *credentials);
    const std::optional<QString> address = co_await imageTask;
    if (!address) co_return failed;
    // Only the source changes, and only in copies; the wrapper keeps its tag and its other fields,
    // and just its data is encoded anew.
    ImageRibbonModel moved = *image;
    moved.imageSrc = *address;
    EditRibbonBaseModel rewritten = wrapper;
    rewritten.data = imageRibbonModelToJson(moved);
    // The element's own wrapper (tags are unique in a decoded list); another
    // one may share its position.
    const qint64 tag = wrapper.tag;
    sent.removeIf([tag](const EditRibbonBaseModel& w) { return w.tag == tag; });
    // The rewritten wrapper goes to the end: tags 1, 2, 3 with a local picture at 2 are sent as 1,
    // 3, 2. Positions in this list therefore no longer match the decoded one.
    sent.append(rewritten);
  }

  QString background = model.bgColorImgStr;
  // An empty background stays empty and a web address is kept; only a local reference is stored
  // and replaced.
  if (!background.isEmpty() && !background.startsWith(QStringLiteral("http"))) {
    const std::optional<QString> path = templateLocalFile(services, model, background);
    // The check at the start does not look at the background, so a missing one ends as failed and
    // not as noimage.
    if (!path) co_return failed;
    auto backgroundTask = storeTemplateFile(*path, *credentials);
    const std::optional<QString> address = co_await backgroundTask;
    if (!address) co_return failed;
    background = *address;
  }

  rec::Json body = rec::Json::object();
  body["dev"] = model.device.toStdString();
  body["width"] = model.width;
  body["height"] = model.height;
  body["paperType"] = model.paperType;
  body["name"] = model.name.toStdString();
  body["paperCode"] = model.paperCode.toStdString();
  body["preview"] = preview->toStdString();
  // Encoded from the rewritten list, not from the model's own ribbonData, which still names local
  // pictures.
  body["ribbonData"] = ribbonTransformTool().getRibbonBaseModelToJson(sent).toStdString();
  body["rotation"] = model.rotation;
  body["cableLength"] = model.cableLength;
  body["cableRotation"] = model.cableRotation;
  body["isCable"] = model.isCable;
  body["isLengthFixed"] = model.isLengthFixed;
  body["version"] = model.version;
  body["gap"] = model.gap;
  body["bgColorImgStr"] = background.toStdString();
  body["isVip"] = model.isVip;
  // Starts as a failure, so nothing counts as success until one of the two calls below has
  // replied.
  CloudOutcome<qint64> reply = CloudFailure{CloudFailureKind::notSent, 0, 0, {}};
  if (makeSystem) {
    body["language"] = model.language.toStdString();
    rec::Json types = rec::Json::array();
    for (qint64 t : model.templateType) types.push_back(t);
    body["templateType"] = types;
    auto sendTask = NetServiceTemplate::addSysTmpl(*net, body);
    reply = co_await sendTask;
  } else {
    auto sendTask = NetServiceTemplate::editMyTmpl(*net, body);
    reply = co_await sendTask;
  }
  if (!reply) llog().e(QStringLiteral("upload: ") + failureText(reply.failure()));
  co_return UploadTemplateModel{reply ? UploadTemplateRet::success : UploadTemplateRet::failed, std::nullopt};
}

// One counter for the whole process, returned by reference so that counting, reading and resetting
// all work on the same value.
int& queueFailures() {
  static int failures = 0;
  return failures;
}

QCoro::Task<UploadTemplateModel> uploadWithServices(QPointer<LibraryServices> services, TemplateModel model,
                                                    bool makeSystem) {
  UploadTemplateModel result{UploadTemplateRet::failed, std::nullopt};
  // The services may be destroyed while the task waits in the queue; the upload then counts as
  // failed without being tried.
  if (services) {
    auto upload = uploadTemplateToCloud(*services, std::move(model), makeSystem);
    result = co_await upload;
  }
  // Only failed is counted. A noimage result leaves the counter alone and has a callback of its
  // own in the queue.
  if (result.ret == UploadTemplateRet::failed) ++queueFailures();
  co_return result;
}

}  // namespace file_local

double titleH() { return uiRatio(40); }

QString newDeviceId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Path and credentials are copied into the coroutine, so the caller's values need not outlive the
// transfer. The failure is logged here and callers only test for an empty result.
QCoro::Task<std::optional<QString>> storeTemplateFile(QString path, StorageCredentials credentials) {
  auto stored = uploadToStorage(path, credentials);
  CloudOutcome<QString> address = co_await stored;
  if (!address) {
    llog().e(QStringLiteral("upload: ") + failureText(address.failure()));
    co_return std::nullopt;
  }
  co_return std::move(address).value();
}

std::optional<QString> templateLocalFile(LibraryServices& services, const TemplateModel& model,
                                         const QString& reference) {
  return render::readablePicturePath(reference, file_local::templateFolder(services, model));
}

std::optional<QString> templatePreviewFile(LibraryServices& services, const TemplateModel& model) {
  const QString folder = file_local::templateFolder(services, model);
  if (folder.isEmpty()) return std::nullopt;
  const QString path = QDir(folder).filePath(QStringLiteral("preview.png"));
  // A directory of that name does not count as a preview.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return path;
}

// Looks at the preview and at local pictures only. A template with its preview and two pictures,
// one of them gone, gives noimage; web pictures are skipped, and spreadsheets are left to the
// upload itself.
QCoro::Task<UploadTemplateModel> checkTemplateFileExist(LibraryServices& services, TemplateModel model) {
  const UploadTemplateModel missing{UploadTemplateRet::noimage, model.name};
  const bool hasPreview = templatePreviewFile(services, model).has_value();
  for (const EditRibbonBaseModel& wrapper : ribbonTransformTool().getRibbonDataToModel(model.ribbonData)) {
    const std::optional<RibbonModel> element = getRibbonModel(wrapper);
    const auto* image = element ? element->getIf<ImageRibbonModel>() : nullptr;
    if (!image || image->imageSrc.startsWith(QStringLiteral("http"))) continue;
    if (!templateLocalFile(services, model, image->imageSrc)) co_return missing;
  }
  co_return hasPreview ? UploadTemplateModel{UploadTemplateRet::canUpload, std::nullopt} : missing;
}

QCoro::Task<UploadTemplateModel> uploadTemplateToCloud(LibraryServices& services, TemplateModel model,
                                                       bool makeSystem) {
  try {
    auto steps = file_local::uploadSteps(services, std::move(model), makeSystem);
    // Awaited inside the try block, because an exception from the steps comes out at the await.
    // Handing the task on unawaited would let it pass this handler.
    co_return co_await steps;
  } catch (const std::exception& e) {
    // An unreadable element list or reply is a failed upload, never a success.
    llog().e(QStringLiteral("upload: ") + QString::fromUtf8(e.what()));
  }
  co_return UploadTemplateModel{UploadTemplateRet::failed, std::nullopt};
}

QWidget* showUploadFileFailedDialog(std::function<void()> onDelete, std::function<void()> onEdit, const QString& name,
                                    const UploadTemplateModel& result) {
  const UploadTemplateRetInfo texts = info(result.ret);
  // The name as written, the message in the current language, nothing
  // between them.
  return showLibraryDialog(
      QString::fromLatin1(texts.title), name + controlsMessage(QString::fromLatin1(texts.message)),
      {{QStringLiteral("button_cancel"), kColorGreyEBEBEB, std::nullopt, kBlackColor},
       {QStringLiteral("templateCellMenuType_edit"), Qt::white, kThemeColor, kThemeColor, onEdit},
       {QStringLiteral("templateCellMenuType_delete"), Qt::white, QColor(Qt::red), QColor(Qt::red), onDelete}},
      500.0 / 3 - 50);
}

void installTemplateUploader(LibraryServices* services) {
  // The uploader is stored for all tasks and can outlive the services, so it keeps a guarded
  // pointer and each task tests it when it starts.
  QPointer<LibraryServices> guarded(services);
  UploadTask::setUploader([guarded](TemplateModel model, bool makeSystem) {
    return file_local::uploadWithServices(guarded, std::move(model), makeSystem);
  });
}
int queuedUploadFailures() { return file_local::queueFailures(); }
void resetQueuedUploadFailures() { file_local::queueFailures() = 0; }
