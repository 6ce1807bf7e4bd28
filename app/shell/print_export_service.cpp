/*
 * Supplies the editor's print and export commands. Printing goes to the opener set through
 * setPrintOpener(); exporting packs the board into a subject and awaits the exporter. The subject
 * carries the template model as read at the command and a callback that yields the scene later.
 */
#include "app/shell/print_export_service.h"

#include "app/core/llog.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/scene_builder.h"

#include <QPointer>

std::optional<render::LabelScene> sceneFromState(OpenBoard& board) {
  // The canvas holds the loaded paper and background pictures.
  if (OpenBoardView* view = board.view())
    if (std::optional<render::LabelScene> drawn = view->labelScene()) return drawn;
  // Reached when the board has no view or its view gives no scene; without the view model or
  // element list there is nothing to build from.
  EditTemplateViewModel* vm = board.templateViewModel();
  EditAllRibbon* list = board.allRibbon();
  if (!vm || !list) return std::nullopt;
  render::SceneSource source;
  source.templateModel = vm->getLastState();
  source.wrappers = list->getAllRibbonModel();
  source.halfInch = list->isHalfInch();
  return render::sceneFromTemplate(source, render::RenderMode::edit);
}

PrintExportService::PrintExportService(std::shared_ptr<print::SaveFileDialog> dialog, SceneOf sceneOf)
    : exporter_(std::move(dialog)), sceneOf_(std::move(sceneOf)) {}

void PrintExportService::printTemplate(OpenBoard& board) {
  if (openPrint_) {
    openPrint_(board);
    return;
  }
  llog().w(QStringLiteral("print: no print panel installed"));
}

print::ExportSubject PrintExportService::subjectOf(OpenBoard& board) {
  print::ExportSubject subject;
  subject.templateModel = board.getLastState();
  // The board may close while the save dialog is open: look it up again then.
  QPointer<OpenBoard> guard(&board);
  // Copied so that the callback holds no pointer to this service.
  SceneOf sceneOf = sceneOf_;
  subject.scene = [guard, sceneOf]() -> std::optional<render::LabelScene> {
    // A closed board may still exist as an object, so both conditions are tested.
    if (!guard || guard->isClosed()) return std::nullopt;
    if (sceneOf) return sceneOf(*guard);
    return sceneFromState(*guard);
  };
  return subject;
}

QCoro::Task<void> PrintExportService::saveAsImage(OpenBoard& board, bool isJPG, CaptureHooks hooks) {
  // The board reference is used only before the await; afterwards the subject's guarded pointer
  // stands in for it.
  print::ExportSubject subject = subjectOf(board);
  auto task = exporter_.saveAsImage(std::move(subject), isJPG, std::move(hooks));
  co_await std::move(task);
}

QCoro::Task<void> PrintExportService::saveAsPDF(OpenBoard& board, CaptureHooks hooks) {
  print::ExportSubject subject = subjectOf(board);
  auto task = exporter_.saveAsPDF(std::move(subject), std::move(hooks));
  co_await std::move(task);
}
