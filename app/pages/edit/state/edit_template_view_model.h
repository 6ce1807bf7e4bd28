#pragma once
// The template state of one open document: its TemplateModel (everything
// but the elements, which live in the element list until a save or a
// print), the label geometry on the board derived from it, the printable
// area of its printer model, and saving (EditTemplateViewModelSaveEX).
//
// Board entry points: getLabelBgRect(), getLabelBoardExpansionUISize(),
// getLabelScaleZoomInBoard(), getEffectivePrintingRect(), changed().
#include "app/model/template_files.h"
#include "app/model/template_model.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <optional>

class EditAllRibbon;
class PrinterModelLookup;
struct TemplateStorage;

// Why a template save, copy or print-history copy did not happen; the
// arguments each kind takes. The step that fails returns it, and the chain
// hands it on to the caller that tells the user.
enum class TemplateSaveFailure {
  folderNotMade,      // the folder
  fileNotWritten,     // the file, the system's words
  filesNotCopied,     // the copy's own text
  documentClosed,     // none: the document went before its files were written
  boxRefused,         // the box ("template" or "history")
  addressRefused,     // the address: only http and https are fetched
  previewNotFetched,  // the download's own text
};
template <class T>
using TemplateSaveResult = platform::Result<T, TemplateSaveFailure>;
// In English, for the log.
QString failureText(const platform::Failure<TemplateSaveFailure>& failure);

class EditTemplateViewModel : public QObject {
  Q_OBJECT
 public:
  explicit EditTemplateViewModel(const TemplateModel& model, QObject* parent = nullptr);

  const TemplateModel& state() const { return state_; }
  TemplateModel getLastState() const { return state_; }
  void updateModel(const TemplateModel& model);

  QSizeF getLabelSize() const { return state_.getLabelSize(); }
  QSizeF getLabelSizeMM() const { return state_.getLabelSizeMM(); }
  QSizeF getLabelBoardExpansionUISize() const { return state_.getLabelBoardExpansionUISize(); }
  QRectF getLabelBgRect() const;
  double getLabelScaleZoomInBoard(std::optional<QSizeF> editorSize = std::nullopt) const;

  // Not given: back to -1 (the centred label). Nothing is published.
  void updateAppointedLT(std::optional<double> left = std::nullopt, std::optional<double> top = std::nullopt);
  double appointedLeft() const { return appointedLeft_; }
  double appointedTop() const { return appointedTop_; }

  // The printable area of the current template, relative to the label's
  // corner, in dots; computed once per template value.
  QRectF getEffectivePrintingRect() const;
  // The printable area of any template; zero without a printer model.
  static QRectF getEffectiveRect(const TemplateModel& model, const PrinterModelLookup* printers);

  // A copy with a fresh localUUID; with a list, its current ribbonData.
  TemplateModel getTemplateModel(const EditAllRibbon* allRibbonProvider = nullptr) const;

  // ---- saving (EditTemplateViewModelSaveEX)
  // The template's folder, made when missing. Without directoryName the
  // state's folder name is used (a new one is made and stored when it is
  // empty or not a 40-digit lower-case hex name). Fails when the folder
  // cannot be made.
  TemplateSaveResult<QString> getDirPath(const QString& directoryName = {}, bool isHistory = false);
  // The template's folder when it has one of the program's names; empty
  // otherwise. Makes nothing.
  QString existingDirPath() const;

  struct SaveArgs {
    const EditAllRibbon* allRibbonProvider = nullptr;
    std::optional<QString> ribbonData{};
    std::optional<QByteArray> imageData{};
    std::optional<QString> newName{};
  };
  // Save or save-as into the template box and the template's folder. A
  // failed step leaves the box, a folder made here and the open board as
  // they were (the board's pictures follow a new folder only once saved).
  QCoro::Task<TemplateSaveResult<TemplateModel>> saveTemplateToDB(SaveArgs args);
  // A print-history copy in its own folder; a failed one leaves no folder.
  QCoro::Task<TemplateSaveResult<void>> saveTemplateHistoryToDB(std::optional<QByteArray> preview, qint64 printNum,
                                                                std::optional<QString> printerName);

 signals:
  void changed();

 private:
  TemplateModel state_;
  double appointedLeft_ = -1;
  double appointedTop_ = -1;
  mutable std::optional<std::pair<TemplateModel, QRectF>> effective_;
};

// Fetches an http or https address (nothing else) into a file, with a
// time-out; the file is written whole or not at all.
QCoro::Task<TemplateSaveResult<void>> downloadImage(QString path, QString url, int timeoutMs = 30000);
