#pragma once
// The editor's print and export commands, handed to the editor's services:
// the print command opens the print panel, the exports write the board's
// label through the printing page's exporter.
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/print/label_export.h"

#include <functional>
#include <memory>
#include <optional>

// The board's scene as its canvas draws it, paper and background pictures
// included; built from the editing state alone (without those pictures)
// while the board has no canvas.
std::optional<render::LabelScene> sceneFromState(OpenBoard& board);

// The scene of a board comes from `sceneOf` when given, else from
// sceneFromState.
class PrintExportService : public EditorPrintExport {
 public:
  using SceneOf = std::function<std::optional<render::LabelScene>(OpenBoard&)>;
  explicit PrintExportService(
      std::shared_ptr<print::SaveFileDialog> dialog = std::make_shared<print::SystemSaveFileDialog>(),
      SceneOf sceneOf = {});

  void printTemplate(OpenBoard& board) override;
  QCoro::Task<void> saveAsImage(OpenBoard& board, bool isJPG, CaptureHooks hooks) override;
  QCoro::Task<void> saveAsPDF(OpenBoard& board, CaptureHooks hooks) override;

  // Opens the print panel for a board (installed with the panel).
  void setPrintOpener(std::function<void(OpenBoard&)> open) { openPrint_ = std::move(open); }
  print::LabelExporter& exporter() { return exporter_; }

 private:
  print::ExportSubject subjectOf(OpenBoard& board);

  print::LabelExporter exporter_;
  SceneOf sceneOf_;
  std::function<void(OpenBoard&)> openPrint_;
};
