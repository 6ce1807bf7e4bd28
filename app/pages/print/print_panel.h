#pragma once
// The print panel of one template: the printer choice with its settings
// link, copies, mirror, the print range of a bound spreadsheet, the print
// button, and a preview of the page shown with its page bar. The panel has
// its own copy of the template, its elements and page range, so it never
// changes an open document; its print button starts a run of the print
// pipeline.
#include "app/controls/qty_number.h"
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/print/failure_text.h"
#include "app/pages/print/index_page_vm.h"
#include "app/pages/print/print_pipeline.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class ArrowListButton;
class InputNumWidget;
class PrinterModelLookup;
class QzCheckBox;
class SwitchButton;
class TextLocalize;

namespace print {

class PrinterList;

inline constexpr double kPrintDialogW = 1000;
inline constexpr double kPrintDialogH = 700;
inline constexpr double kPrinterInfoWidth = 450;
inline constexpr const char* kPrintPanelTag = "printTemplate";
inline constexpr const char* kPrintProgressTag = "printProgress";
inline constexpr const char* kNoPrinterNotice = "未选择打印机";

// What the panel uses of the rest of the program. Every member may be left
// empty; the panel then does without it.
struct PrintPanelServices {
  // The queues offered; shared with whoever made the list. A list not yet
  // asked is asked when the panel opens, not before.
  std::shared_ptr<PrinterList> printers;
  const PrinterModelLookup* models = nullptr;  // dpi of the printer's model, half-inch templates
  std::function<double()> maxPrintNum;         // of the model chosen on the home page
  // Where a run's jobs go; the print server's queue when not given.
  std::function<std::shared_ptr<JobSink>(const QString& printer)> sinkFor;
  // The history and last-opened records of a run (the label as drawn).
  std::function<void(const TemplateModel& printed, const QImage& cover, qint64 copies, const QString& printer)>
      writeHistory;
  // The last-opened list: a run that handed over every job of a panel that
  // records history passes its template, carrying the copies printed.
  std::function<void(const TemplateModel& printed)> addLastOpen;
  // The queue's own settings dialog.
  std::function<void(const QString& printer)> openPrinterSettings;
  int renderWorkers = 0;  // 0: one per core
};

// The copies a model allows: the whole part of `maxPrintNum`, at least 1
// (a model without a valid maximum still prints one copy).
qint64 copiesLimit(double maxPrintNum);
// What a finished print gives the last-opened list: the template with the
// copies as its print count; none for a template kept nowhere (no preview,
// no folder).
std::optional<TemplateModel> lastOpenRecord(const TemplateModel& printed, qint64 copies);
// "62.5 x 40 mm": whole millimetres without decimals.
QString labelSizeText(double widthMm, double heightMm);
// The bound sheet's rows as pages read them: with a header row it comes
// first, then the selected rows in order.
std::shared_ptr<const RowSource> rowsOfBinding(const ExcelRibbonModel& binding);

class PrintPreview : public QWidget {
  Q_OBJECT
 public:
  explicit PrintPreview(QWidget* parent = nullptr);
  // `pixelsPerDot`: the picture's pixels per label dot (a page drawn at
  // the printer's resolution); the preview's size follows the label's dots.
  void setPicture(const QImage& picture, bool mirrored, double pixelsPerDot = 1);
  // The label as the preview shows it (flipped while mirrored).
  [[nodiscard]] QImage shownPicture() const;
  // The preview's scale: above 1 the label is enlarged by it.
  [[nodiscard]] static double scaleFor(const QSizeF& labelDots);
  // Where the label is drawn: centred, its aspect kept, inside the box.
  [[nodiscard]] QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage picture_;
  bool mirrored_ = false;
  double pixelsPerDot_ = 1;
};

class PrintTemplateDialog : public QWidget {
  Q_OBJECT
 public:
  PrintTemplateDialog(TemplateModel templateModel, std::optional<ExcelRibbonModel> excelModel, bool saveHistory,
                      PrintPanelServices services, QWidget* parent = nullptr);
  ~PrintTemplateDialog() override;

  IndexPageVM2& pages() { return *pages_; }
  [[nodiscard]] const TemplateModel& templateModel() const { return templateModel_; }
  [[nodiscard]] bool printMirror() const { return mirror_; }
  void setPrintMirror(bool on);
  [[nodiscard]] const PageContent& content() const { return *content_; }
  [[nodiscard]] PrintPreview* preview() const { return preview_; }
  [[nodiscard]] PrinterList* printers() const { return services_.printers.get(); }
  [[nodiscard]] bool rangeSectionShown() const;
  [[nodiscard]] bool pageBarShown() const;
  [[nodiscard]] bool isPrinting() const { return run_ != nullptr || waitingForPictures_ || warningOpen_; }
  [[nodiscard]] const std::optional<RunOutcome>& lastOutcome() const { return lastOutcome_; }
  // What the panel says under its print button, as shown: why the last
  // run failed.
  [[nodiscard]] QString runStatus() const;

  // The run behind the print button (it waits 300 ms before calling this).
  void printImage();
  // The label of the page shown, as the preview and the cover draw it.
  // The page as the chosen printer lays it (its codes on that printer's
  // dots), at its resolution; what the preview shows.
  [[nodiscard]] QImage pagePicture(qint64 page) const;
  // The resolution the preview draws for: the chosen queue's model's, or
  // with no queue the label's own printer model's (203 when unknown).
  [[nodiscard]] double previewDpi() const;

 signals:
  void runFinished(const print::RunOutcome& outcome);

 private:
  QWidget* printerColumn();
  QWidget* previewColumn();
  void refresh();
  void refreshPrinters();
  void setCopies(std::optional<QtyNumber> value);
  void showPage(qint64 page);
  void chooseRange(PrintRangeType type);
  [[nodiscard]] QStringList webPictures() const;
  // After the warning about codes in error, or without one.
  void printDespiteErrors(const platform::PrinterEntry& printer);
  void startRun(const platform::PrinterEntry& printer);
  void showRunStatus(const std::optional<FailureText>& cause);

  TemplateModel templateModel_;
  std::optional<ExcelRibbonModel> excel_;
  bool saveHistory_ = false;
  PrintPanelServices services_;
  std::unique_ptr<IndexPageVM2> pages_;
  std::shared_ptr<const PageContent> content_;
  bool mirror_ = false;

  ArrowListButton* printerChoice_ = nullptr;
  QWidget* printerChoiceBox_ = nullptr;
  AppButton* settingsLink_ = nullptr;
  InputNumWidget* copies_ = nullptr;
  SwitchButton* mirrorSwitch_ = nullptr;
  QWidget* mirrorBox_ = nullptr;
  QWidget* rangeSection_ = nullptr;
  QList<QzCheckBox*> rangeChoices_;
  InputNumWidget* rangeStart_ = nullptr;
  InputNumWidget* rangeEnd_ = nullptr;
  QWidget* rangeFields_ = nullptr;
  PrintPreview* preview_ = nullptr;
  QWidget* pageBar_ = nullptr;
  TextLocalize* pageText_ = nullptr;
  QWidget* runStatusBox_ = nullptr;
  TextLocalize* runStatus_ = nullptr;
  std::unique_ptr<PrintRun> run_;
  bool waitingForPictures_ = false;  // a print asked for waits for its web pictures
  bool warningOpen_ = false;         // a print asked for waits on the warning about codes in error
  std::optional<RunOutcome> lastOutcome_;
};

// Shows the panel as a modal dialog a click outside does not close; `tag`
// names it in the dialog layer (the editor's entry uses "printTemplate").
QString showPrintTemplateDialog(TemplateModel templateModel, std::optional<ExcelRibbonModel> excelModel,
                                bool saveHistory, PrintPanelServices services, const QString& tag = {});

}  // namespace print
