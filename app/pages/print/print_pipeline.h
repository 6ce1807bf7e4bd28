#pragma once
// The road from a print button to the print server: the pages of a run are
// drawn by the one renderer on a pool of workers, a few pages ahead of the
// sender, and handed to the server one job per page, strictly in page
// order. Memory stays flat however long the run: a plain run draws its
// label once and sends the same document again, a bound run draws every
// page when its turn comes (copies draw again rather than keep pages).
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/template_model.h"
#include "app/pages/print/print_failure.h"
#include "platform/pdf/image_pdf.h"
#include "platform/printing/cups_printing.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace print {

// The rows of a bound spreadsheet as the print path reads them: row
// positions from 0 (the header row, when the sheet has one, is row 0).
// Called from the render workers: implementations must be thread-safe.
class RowSource {
 public:
  virtual ~RowSource() = default;
  [[nodiscard]] virtual QStringList columns() const = 0;
  [[nodiscard]] virtual QStringList row(qint64 position) const = 0;
};

// Rows held in memory.
class RowTable : public RowSource {
 public:
  RowTable(QStringList columns, QList<QStringList> rows) : columns_(std::move(columns)), rows_(std::move(rows)) {}
  QStringList columns() const override { return columns_; }
  QStringList row(qint64 position) const override {
    return position >= 0 && position < rows_.size() ? rows_.at(position) : QStringList{};
  }

 private:
  QStringList columns_;
  QList<QStringList> rows_;
};

// What one page of a run shows: the document's elements with the page's
// serial numbers and spreadsheet row. Thread-safe.
class PageContent {
 public:
  PageContent(QList<EditRibbonBaseModel> elements, std::shared_ptr<const RowSource> rows, bool firstRowSelected);
  // Page numbers count from 1; the row of page i is at position i when the
  // sheet's first row is a header (firstRowSelected), else at i - 1.
  [[nodiscard]] QList<EditRibbonBaseModel> elementsFor(qint64 page) const;
  [[nodiscard]] bool hasSerialOrExcel() const;
  [[nodiscard]] bool hasExcel() const;
  [[nodiscard]] bool hasRows() const { return rows_ != nullptr; }

 private:
  QList<EditRibbonBaseModel> elements_;
  std::shared_ptr<const RowSource> rows_;
  bool firstRowSelected_ = true;
};

// The pages a run takes and the order of its jobs.
struct RunPlan {
  QList<qint64> range;  // the panel's print range, ascending
  qint64 copies = 1;
  bool perPage = false;   // serial numbers or bound rows: each page drawn
  bool collated = false;  // bound rows: the range once per copy
  [[nodiscard]] QList<qint64> jobPages() const;
};

// A job on its way out; runs on the sender's thread.
class JobSink {
 public:
  virtual ~JobSink() = default;
  virtual platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF& pageMm) = 0;
  // From any thread: the job being handed over ends as soon as it can.
  virtual void cancel() {}
};

// Jobs to a print queue titled with the template's name (as `jobTitle`
// makes it); each call to the server is bounded by the print server's
// time limit and ended by a cancel.
class CupsJobSink : public JobSink {
 public:
  explicit CupsJobSink(QString printer, const QString& templateName = {});
  platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF& pageMm) override;
  void cancel() override { canceled_.store(true); }

 private:
  QString printer_;
  QString title_;
  std::atomic_bool canceled_{false};
};

struct RunSettings {
  TemplateModel templateModel;
  QRectF printableRect;
  QImage backgroundPicture;
  QImage paperPicture;
  std::shared_ptr<const PageContent> content;
  RunPlan plan;
  QString printer;  // the queue's name, for the failures the run reports
  bool mirror = false;
  bool halfInch = false;  // the template's printer model is a half-inch one
  double dpi = 203;
  int workers = 0;        // 0: one per core
  int pagesAhead = 4;     // pages drawn before the sender asks for them
  int busyRetryMs = 100;  // wait before a page the server had no room for goes again
};

struct RunOutcome {
  bool ok = false;
  bool canceled = false;
  qint64 handedOver = 0;
  qint64 total = 0;
  std::optional<Failure> failure;  // the first one; none for a success or a cancel
};

// One page of a run drawn at the printer's dots, mirrored and turned for
// the feed.
Made<QImage> makePageImage(const RunSettings& settings, qint64 page);

// One page of a run, ready to send: drawn, mirrored, turned, in its PDF.
Made<QByteArray> makePagePdf(const RunSettings& settings, qint64 page);

// A run on threads of its own. Progress and the end come back as signals
// on the thread that made the object.
class PrintRun : public QObject {
  Q_OBJECT
 public:
  PrintRun(RunSettings settings, std::shared_ptr<JobSink> sink, QObject* parent = nullptr);
  ~PrintRun() override;  // cancels and waits for the threads

  void start();
  // The job being handed over is ended (on the server too); nothing
  // after it is sent.
  void cancel();
  [[nodiscard]] bool isRunning() const { return running_.load(); }
  [[nodiscard]] qint64 total() const { return total_; }

 signals:
  void progress(qint64 handedOver, qint64 total);
  // Emitted once, also for a cancelled or failed run.
  void finished(const print::RunOutcome& outcome);

 private:
  RunOutcome drive();

  struct Threads;
  RunSettings settings_;
  std::shared_ptr<JobSink> sink_;
  std::unique_ptr<Threads> threads_;
  std::atomic_bool cancel_{false};
  std::atomic_bool running_{false};
  qint64 total_ = 0;
};

}  // namespace print

Q_DECLARE_METATYPE(print::RunOutcome)
