#pragma once
// What the editor's toolbars and panels use of the neighbouring pages:
// printing and export, the template library's dialogs, the spreadsheet
// binding and the picture catalogs. Each of those pages, or the shell for a
// page that stands beside the editor (printing), implements one of these
// interfaces and installs it with editorServices().set...(); until
// one is installed its commands log the missing service and do nothing.
// Tests install recording ones.
#include "app/model/ribbon_enum.h"
#include "app/model/template_model.h"
#include "app/render/capture_hooks.h"
#include "app/render/image_overlay_tool.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class OpenBoard;
class QWidget;

class EditorPrintExport {
 public:
  virtual ~EditorPrintExport() = default;
  // Opens the print panel for the board's template and current elements.
  virtual void printTemplate(OpenBoard& board) = 0;
  // The save dialog, the capture (between the hooks), the file and the
  // success toast; a cancelled dialog runs neither hook.
  virtual QCoro::Task<void> saveAsImage(OpenBoard& board, bool isJPG, CaptureHooks hooks) = 0;
  virtual QCoro::Task<void> saveAsPDF(OpenBoard& board, CaptureHooks hooks) = 0;
};

class EditorLibraryDialogs {
 public:
  virtual ~EditorLibraryDialogs() = default;
  // True while another board may open; otherwise shows "maxOpen5Template".
  virtual bool checkOpenTemplateMax() = 0;
  // The dialog for a new label from the system labels.
  virtual void showAddNewLabel() = 0;
  // The naming dialog (modal, not closed by a back action). OK hands the
  // field's text to onOk and leaves the dialog open; the caller closes it.
  virtual void showSaveNewNameDialog(const QString& titleKey, const TemplateModel& current,
                                     std::function<void(const QString&)> onOk) = 0;
  virtual void closeSaveNewNameDialog() = 0;
  // The template-settings form of the custom-label dialog; onConfirm gets
  // the edited record and the caller closes the dialog.
  virtual void showTemplateSettingsDialog(const TemplateModel& current,
                                          std::function<void(const TemplateModel&)> onConfirm) = 0;
  virtual void closeTemplateSettingsDialog() = 0;
};

class EditorSpreadsheet {
 public:
  virtual ~EditorSpreadsheet() = default;
  // Drops the binding when a removed text, barcode or 2-D code element
  // leaves no bound element behind.
  virtual void checkNeedUnbindExcel(OpenBoard& board, const QList<RibbonType>& removed) = 0;
  // The board's row index back to its first row.
  virtual void indexFirst(OpenBoard& board) = 0;
  virtual void showImportExcelDialog(OpenBoard& board) = 0;
  // The top bar's data area; null while the document has no binding.
  virtual QWidget* excelTopToolBar(OpenBoard& board) = 0;
  // The new-element toolbar's spreadsheet button of a bound board, with the
  // icon (a resource path) and caption key of the bar's entry; null while
  // the board has no binding.
  virtual QWidget* excelToolButton(OpenBoard& board, const QString& icon, const QString& key) = 0;
};

// A picture chosen in a catalog or the image picker.
struct PickedPicture {
  QString path;       // a file path or a web address
  QSize size;         // pixels
  qint64 number = 0;  // the stored isVip value
};

class EditorPictures {
 public:
  virtual ~EditorPictures() = default;
  virtual void imageMaterialDialog(const QString& localUUID, std::function<void(const PickedPicture&)> onPick) = 0;
  virtual void resourceDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) = 0;
  virtual void frameDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) = 0;
  // Adds an image element to the board (copied and offered for cropping
  // when local).
  virtual void newImage(OpenBoard& board, const PickedPicture& picture, bool isLocal) = 0;
  // The crop dialog at a fixed ratio; onCropped gets the cropped file.
  virtual void cropImageDialog(const QString& path, double ratio, std::function<void(const QString&)> onCropped) = 0;
  // The file picker; none when it failed, a result with isCancelled when
  // the user cancelled.
  virtual QCoro::Task<std::optional<ImageToolData>> openImageGetData() = 0;
};

class EditorServices {
 public:
  EditorPrintExport* printExport() const { return print_; }
  EditorLibraryDialogs* library() const { return library_; }
  EditorSpreadsheet* spreadsheet() const { return sheet_; }
  EditorPictures* pictures() const { return pictures_; }
  // The implementations stay owned by their pages; null uninstalls.
  void setPrintExport(EditorPrintExport* s) { print_ = s; }
  void setLibrary(EditorLibraryDialogs* s) { library_ = s; }
  void setSpreadsheet(EditorSpreadsheet* s) { sheet_ = s; }
  void setPictures(EditorPictures* s) { pictures_ = s; }

 private:
  EditorPrintExport* print_ = nullptr;
  EditorLibraryDialogs* library_ = nullptr;
  EditorSpreadsheet* sheet_ = nullptr;
  EditorPictures* pictures_ = nullptr;
};

EditorServices& editorServices();
// Logs that a neighbouring page is not installed yet (once per name).
void logMissingService(const char* name);
