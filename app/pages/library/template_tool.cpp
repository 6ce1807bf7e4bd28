/*
 * Turns a stored or fetched template into an open editing board. The openers by folder name or id
 * find the template, check the board limit and hand it to openTemplate(). That shows the board if
 * it is open already; otherwise it lets prepareRibbons() settle the elements, the spreadsheet and
 * the fonts, then adds and shows a new one. A loading dialog covers the waiting, so the returns
 * that follow it dismiss it first.
 */
#include "app/pages/library/template_tool.h"

#include "app/controls/public_dialog.h"
#include "app/controls/toast.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/ribbon_model.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/sheet_column_kinds.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_fetch.h"
#include "app/store/kesto_manager.h"

#include <stdexcept>

namespace {

// The wrapper with its element's binding fields emptied; the wrapper's own
// fields (position, tag, isVip, ...) and every other field of the element
// stay. An element that does not decode is left as it is (the board skips it).
EditRibbonBaseModel unboundWrapper(EditRibbonBaseModel wrapper) {
  try {
    const std::optional<RibbonModel> model = getRibbonModel(wrapper);
    if (!model) return wrapper;
    // The wrapper is the caller's copy, and its data is replaced only when an unbound form exists.
    if (const std::optional<RibbonModel> unbound = unboundModelOf(*model)) wrapper.data = ribbonModelToJson(*unbound);
  } catch (const std::exception& e) {
    llog().w(QStringLiteral("open template: element kept as stored: ") + QString::fromUtf8(e.what()));
  }
  return wrapper;
}

// The font name of a text or date/time element; none for other kinds and
// for elements that do not decode.
std::optional<QString> elementFont(const EditRibbonBaseModel& wrapper) {
  const RibbonType type = fromValue<RibbonType>(wrapper.type);
  // The kind is tested before decoding, so elements without a named font cost no decode.
  if (!ribbonTraits(type).namedFont) return std::nullopt;
  try {
    const std::optional<RibbonModel> model = getRibbonModel(wrapper);
    if (!model) return std::nullopt;
    if (const auto* t = model->getIf<TextRibbonModel>()) return t->font;
    if (const auto* d = model->getIf<TimeRibbonModel>()) return d->font;
  } catch (const std::exception& e) {
    llog().w(QStringLiteral("open template: no font for an element: ") + QString::fromUtf8(e.what()));
  }
  return std::nullopt;
}

// The lookup answers with a path or a short code: "/tmp/a.xlsx" passes, while "", "0" and "1" do
// not.
bool isExcelAnswerPath(const QString& answer) {
  return !answer.isEmpty() && answer != QLatin1String("0") && answer != QLatin1String("1");
}

}  // namespace

// "A1,A2" gives "A1"; a text without a comma comes back whole.
QString TemplateTool::getDeviceName(const QString& device) {
  const qsizetype comma = device.indexOf(u',');
  return comma < 0 ? device : device.left(comma);
}

TemplateTool::TemplateTool(LibraryServices& services, std::function<void(const TemplateModel&)> opened)
    : services_(services), opened_(std::move(opened)) {}

bool TemplateTool::checkOpenTemplateMax(const std::optional<TemplateModel>& templateModel) {
  OpenBoardsViewModel& boards = editorBoards(services_.edit());
  // Strictly less, because the board about to be added must still fit.
  if (boards.openBoards().size() < kMaxOpenTemplates) return true;
  // At the limit, a template that is already open passes, as showing it adds no board.
  if (templateModel && boards.getLabelEditBoard(templateModel->localUUID, templateModel->id)) return true;
  showToastLocalize(QStringLiteral("maxOpen5Template"));
  return false;
}

QString failureText(const platform::Failure<TemplateTool::PrepareFailure>& failure) {
  switch (failure.kind) {
    case TemplateTool::PrepareFailure::notParsed: return QStringLiteral("the elements do not read: ") + failure.arg(0);
    case TemplateTool::PrepareFailure::sheetNotRead:
      return QStringLiteral("the spreadsheet does not read: ") + failure.arg(0);
  }
  // The switch has no default, so a compiler can point out a kind that was added but not handled;
  // this throw catches a value outside the enum.
  throw std::logic_error("unknown template preparation failure");
}

// The model is taken by value because it must last across the waits; the services are a reference
// and have to outlive the coroutine.
QCoro::Task<TemplateTool::PrepareResult> TemplateTool::prepareRibbons(LibraryServices& services, TemplateModel model) {
  using F = PrepareFailure;
  Prepared prepared;
  QList<EditRibbonBaseModel> wrappers;
  try {
    wrappers = ribbonTransformTool().getRibbonDataToModel(model.ribbonData);
  } catch (const rec::ReadError& e) {
    co_return platform::failure(F::notParsed, {QString::fromUtf8(e.what())});
  }
  auto checking = ExcelTool::checkHasExcel(services.accessToken(), model);
  const ExcelLookupResult answer = co_await checking;
  if (!answer) co_return platform::failure(F::notParsed, {failureText(answer.failure())});
  if (isExcelAnswerPath(*answer)) {
    llog().d(*answer, QStringLiteral("excel"));
    auto reading = ExcelTool::inOpenExcel(*answer);
    ExcelRibbonModel excel = co_await reading;
    if (excel.err) co_return platform::failure(F::sheetNotRead, {QStringLiteral("the spreadsheet file does not read")});
    prepared.excel = std::move(excel);
  } else {
    // Without a spreadsheet, bindings have nothing to point at: a sheet, a bound text and an
    // unbindable element become the text without its binding and the unbindable element. With a
    // spreadsheet the wrappers stay untouched.
    QList<EditRibbonBaseModel> kept;
    for (const EditRibbonBaseModel& wrapper : wrappers) {
      const RibbonKindTraits traits = ribbonTraitsOfCode(wrapper.type);
      if (traits.sheet) continue;
      if (traits.bindable)
        kept.push_back(unboundWrapper(wrapper));
      else
        kept.push_back(wrapper);
    }
    wrappers = std::move(kept);
    // "1" opens the template all the same and has openTemplate() show a dialog at the end; "0" and
    // an empty answer stay silent.
    prepared.excelMissing = *answer == QLatin1String("1");
  }
  // Runs after the filtering, so dropped elements ask for no font. Fonts are requested one after
  // another, and the result of a request is not looked at.
  if (FontDownViewModel* fonts = services.fonts()) {
    for (const EditRibbonBaseModel& wrapper : wrappers) {
      const std::optional<QString> font = elementFont(wrapper);
      if (!font) continue;
      FontModel wanted;
      wanted.name = *font;
      auto asking = fonts->downFont(wanted);
      co_await asking;
    }
  }
  prepared.ribbonData = ribbonTransformTool().getRibbonBaseModelToJson(wrappers);
  co_return prepared;
}

QCoro::Task<bool> TemplateTool::openTemplate(bool isSystemTemplate, TemplateModel model, bool addToLastOpen) {
  // Checked here as well as in the openers by id, since openTemplate() can also be called
  // directly.
  if (!checkOpenTemplateMax(model)) co_return false;
  EditGlobalScope& edit = services_.edit();
  // For an open template the passed model is dropped and the existing board comes to the front,
  // with no loading dialog and no call of opened_.
  if (editorBoards(edit).getLabelEditBoard(model.localUUID, model.id)) {
    edit.homeSwitch().showHome(false);
    editorBoards(edit).tapShowEditor(model.localUUID, model.id);
    co_return true;
  }
  showLoadingLocalize();
  Prepared prepared;
  if (!model.ribbonData.isEmpty()) {
    auto preparing = prepareRibbons(services_, model);
    PrepareResult made = co_await preparing;
    if (!made) {
      llog().e(QStringLiteral("open template failed: ") + failureText(made.failure()));
      dismissDialog(QString::fromLatin1(kLoadingTag));
      showToastLocalize(made.kind() == PrepareFailure::sheetNotRead ? QStringLiteral("openExcelError")
                                                                    : QStringLiteral("docParseError"));
      co_return false;
    }
    prepared = std::move(made).value();
    model.ribbonData = prepared.ribbonData;
  }
  // Taken after the elements were prepared but before the ids change, so opened_ gets the prepared
  // elements under the original ids.
  const TemplateModel asArrived = model;
  // A system template with id 12 and no localUUID gets a board with id 0, a fresh localUUID and
  // localTemplateID 12, while opened_ still sees id 12.
  if (isSystemTemplate) model.id = 0;
  // The calls below find the board by localUUID alone, so it must not be empty.
  if (model.localUUID.isEmpty()) {
    model.localUUID = uuidV4();
    model.localTemplateID = asArrived.id;
  }
  try {
    editorBoards(edit).addEditorModel(model, prepared.excel);
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("open template failed: ") + QString::fromUtf8(e.what()));
    // The exception may come before or after the board was registered, so it is closed only if it
    // is there.
    if (editorBoards(edit).getLabelEditBoard(model.localUUID)) editorBoards(edit).closeBoard(model.localUUID);
    dismissDialog(QString::fromLatin1(kLoadingTag));
    showToastLocalize(QStringLiteral("docParseError"));
    co_return false;
  }
  edit.homeSwitch().showHome(false);
  editorBoards(edit).tapShowEditor(model.localUUID);
  // Reported only once the board is shown; a template with a localShareID is left out.
  if (addToLastOpen && asArrived.localShareID.isEmpty() && opened_) opened_(asArrived);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (prepared.excelMissing) showCustomDialog();
  co_return true;
}

bool TemplateTool::openLocalTemplateWithID(const QString& localDirectoryName) {
  KestoManager& kesto = services_.kesto();
  if (!kesto.checkHasTemplateModel(localDirectoryName)) return false;
  const TemplateModel model = kesto.getTemplateModel(localDirectoryName);
  // Tested before starting, because the result of openTemplate() is not awaited and its refusal
  // could not be returned from here.
  if (!checkOpenTemplateMax(model)) return false;
  // The task starts at once and runs on by itself after its first wait, so true means started, not
  // opened.
  openTemplate(false, model);
  return true;
}

// Same course as openLocalTemplateWithID(), but both lookups go to the history records.
bool TemplateTool::openLocalHistoryTemplateWithID(const QString& localDirectoryName) {
  KestoManager& kesto = services_.kesto();
  if (!kesto.checkHasTemplateHistoryModel(localDirectoryName)) return false;
  const TemplateModel model = kesto.getTemplateHistoryModel(localDirectoryName);
  if (!checkOpenTemplateMax(model)) return false;
  openTemplate(false, model);
  return true;
}

QCoro::Task<bool> TemplateTool::openCloudTemplateWithID(qint64 id) {
  auto opening = openFetched(id, false);
  co_return co_await opening;
}

QCoro::Task<bool> TemplateTool::openNetTemplateWithID(qint64 id) {
  auto opening = openFetched(id, true);
  co_return co_await opening;
}

QCoro::Task<bool> TemplateTool::openFetched(qint64 id, bool isSystem) {
  showLoadingLocalize();
  auto fetching = fetchNetworkTemplate(services_, id, isSystem);
  const std::optional<TemplateModel> fetched = co_await fetching;
  // The limit is checked after the fetch, as recognising an already open template takes the
  // fetched localUUID and id.
  if (!fetched || !checkOpenTemplateMax(*fetched)) {
    dismissDialog(QString::fromLatin1(kLoadingTag));
    co_return false;
  }
  // Dismissed before handing over: openTemplate() returns early for an open board without touching
  // the dialog, which would otherwise stay up.
  dismissDialog(QString::fromLatin1(kLoadingTag));
  openTemplate(isSystem, *fetched);
  co_return true;
}
