#include "app/pages/print/print_pipeline.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/print/print_page.h"
#include "app/pages/print/print_server.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace print {

namespace {

// Pages made on a pool ahead of their turn and handed out in order, at
// most `depth` in flight so that memory does not grow with the run; a plain
// run (every page alike) makes its one page once.
template <class Made>
class PagesInOrder {
 public:
  PagesInOrder(QThreadPool& pool, const QList<qint64>& pages, bool perPage, qsizetype depth,
               std::function<Made(qint64)> make)
      : pool_(pool), pages_(pages), perPage_(perPage), depth_(std::max<qsizetype>(1, depth)), make_(std::move(make)) {}
  ~PagesInOrder() {
    for (auto& f : ahead_) f.waitForFinished();
  }
  PagesInOrder(const PagesInOrder&) = delete;
  PagesInOrder& operator=(const PagesInOrder&) = delete;

  // The i-th page of the run; pages are taken in order.
  Made take(qsizetype i) {
    if (!perPage_) {
      if (!reused_) reused_ = make_(pages_.at(i));
      return *reused_;
    }
    while (next_ < pages_.size() && next_ < i + depth_)
      ahead_.push_back(QtConcurrent::run(&pool_, make_, pages_.at(next_++)));
    Made made = ahead_.front().result();
    ahead_.pop_front();
    return made;
  }

 private:
  QThreadPool& pool_;
  const QList<qint64>& pages_;
  const bool perPage_;
  const qsizetype depth_;
  const std::function<Made(qint64)> make_;
  std::deque<QFuture<Made>> ahead_;
  qsizetype next_ = 0;
  std::optional<Made> reused_;
};

// Page workers, one pool per worker count, kept from run to run: a warm
// worker keeps its fonts, laid-out texts and compressor, so a run starts
// threads and fills their caches only when none ran lately (idle threads
// end after the pool's expiry, as usual).
struct PageWorkers {
  std::mutex mutex;
  std::map<int, std::unique_ptr<QThreadPool>> pools;
};

PageWorkers& pageWorkers() {
  static PageWorkers* workers = [] {
    // Ended with the application, while the fonts its threads hold exist.
    qAddPostRoutine([] {
      std::lock_guard lock(pageWorkers().mutex);
      pageWorkers().pools.clear();
    });
    return new PageWorkers;
  }();
  return *workers;
}

QThreadPool& pagePool(int workers) {
  PageWorkers& all = pageWorkers();
  std::lock_guard lock(all.mutex);
  std::unique_ptr<QThreadPool>& pool = all.pools[workers];
  if (!pool) {
    pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(workers);
  }
  return *pool;
}

int workerCount(const RunSettings& s) { return s.workers > 0 ? s.workers : std::max(1, QThread::idealThreadCount()); }

RibbonType kindOf(const EditRibbonBaseModel& w) { return fromValue<RibbonType>(w.type); }

// The element's data with its bound column's value as content; the data
// unchanged when it is bound to no column the sheet has.
QString withRowValue(const QString& data, const QStringList& columns, const QStringList& row) {
  nlohmann::ordered_json json = readJsonOrDiscarded(data.toStdString());
  if (!json.is_object()) return data;
  const auto column = json.find("excelColumnName");
  if (column == json.end() || !column->is_string() || column->get<std::string>().empty()) return data;
  if (!json.contains("content")) return data;
  const qsizetype at = columns.indexOf(QString::fromStdString(column->get<std::string>()));
  if (at < 0) return data;
  json["content"] = row.value(at).toStdString();
  return writeCompactJsonText(json);
}

}  // namespace

PageContent::PageContent(QList<EditRibbonBaseModel> elements, std::shared_ptr<const RowSource> rows,
                         bool firstRowSelected)
    : elements_(std::move(elements)), rows_(std::move(rows)), firstRowSelected_(firstRowSelected) {}

bool PageContent::hasSerialOrExcel() const {
  return std::any_of(elements_.begin(), elements_.end(),
                     [](const EditRibbonBaseModel& w) { return ribbonTraits(kindOf(w)).perRow; });
}

bool PageContent::hasExcel() const {
  return std::any_of(elements_.begin(), elements_.end(),
                     [](const EditRibbonBaseModel& w) { return ribbonTraits(kindOf(w)).sheet; });
}

QList<EditRibbonBaseModel> PageContent::elementsFor(qint64 page) const {
  QList<EditRibbonBaseModel> out = elements_;
  const qint64 position = firstRowSelected_ ? page : page - 1;
  const QStringList columns = rows_ ? rows_->columns() : QStringList{};
  const QStringList row = rows_ ? rows_->row(position) : QStringList{};
  for (EditRibbonBaseModel& w : out) {
    if (ribbonTraits(kindOf(w)).runningNumber) {
      // The running number is not part of the stored form: set it in the
      // data the painter reads.
      nlohmann::ordered_json json = readJsonOrDiscarded(w.data.toStdString());
      if (json.is_object()) {
        json["index"] = page;
        w.data = writeCompactJsonText(json);
      }
    } else if (rows_) {
      w.data = withRowValue(w.data, columns, row);
    }
  }
  return out;
}

QList<qint64> RunPlan::jobPages() const {
  QList<qint64> out;
  if (range.isEmpty()) return out;
  if (!perPage) {
    // One label, as many jobs as copies (or pages of the range).
    out.fill(range.first(), range.size());
    return out;
  }
  const qint64 rounds = collated ? copies : 1;
  out.reserve(rounds * range.size());
  for (qint64 r = 0; r < rounds; ++r) out.append(range);
  return out;
}

CupsJobSink::CupsJobSink(QString printer, const QString& templateName)
    : printer_(std::move(printer)), title_(jobTitle(templateName)) {}

platform::PrintJobResult CupsJobSink::submit(const QByteArray& pdf, const QSizeF& pageMm) {
  return platform::CupsPrinting::submitPdf(printer_, title_, pdf, pageMm, printServerLimits(&canceled_));
}

Made<QImage> makePageImage(const RunSettings& s, qint64 page) {
  render::SceneSource source;
  source.templateModel = s.templateModel;
  source.wrappers = s.content ? s.content->elementsFor(page) : QList<EditRibbonBaseModel>{};
  source.printableRect = s.printableRect;
  source.backgroundPicture = s.backgroundPicture;
  source.paperPicture = s.paperPicture;
  source.halfInch = s.halfInch;
  // Drawn at the printer's own resolution onto the page's whole dots (the
  // label's dots at 203 are whole dots too, so the two need not scale
  // alike), so the page goes in as drawn: nothing is resampled on its way.
  const QImage drawn = renderPage(source, render::printerDotRatio(s.templateModel, s.dpi));
  if (drawn.isNull()) return Failure(FailureKind::pageEmpty).atPage(page);
  const QImage mirrored = s.mirror ? mirrorFlattened(drawn) : drawn;
  std::optional<QImage> turned = turnForFeed(mirrored, s.templateModel.rotation);
  if (!turned) return Failure(FailureKind::unknownDirection).atPage(page).withValue(s.templateModel.rotation);
  return std::move(*turned);
}

Made<QByteArray> makePagePdf(const RunSettings& s, qint64 page) {
  Made<QImage> image = makePageImage(s, page);
  if (!image.ok()) return image.failure();
  return pagePdf(image.value(), getPdfPageFormat(s.templateModel), s.dpi, page);
}

struct PrintRun::Threads {
  QThreadPool senderPool;
  QFuture<void> driver;
};

PrintRun::PrintRun(RunSettings settings, std::shared_ptr<JobSink> sink, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), sink_(std::move(sink)), threads_(std::make_unique<Threads>()) {
  qRegisterMetaType<print::RunOutcome>();
  threads_->senderPool.setMaxThreadCount(1);
}

PrintRun::~PrintRun() {
  cancel();
  // The run's pages are awaited by the driver before it ends.
  threads_->driver.waitForFinished();
}

void PrintRun::cancel() {
  cancel_.store(true);
  if (sink_) sink_->cancel();
}

void PrintRun::start() {
  if (running_.exchange(true)) return;
  cancel_.store(false);
  QPointer<PrintRun> self(this);
  threads_->driver = QtConcurrent::run(&threads_->senderPool, [this, self] {
    const RunOutcome outcome = drive();
    running_.store(false);
    QMetaObject::invokeMethod(
        this,
        [self, outcome] {
          if (self) emit self->finished(outcome);
        },
        Qt::QueuedConnection);
  });
}

RunOutcome PrintRun::drive() {
  const QList<qint64> pages = settings_.plan.jobPages();
  RunOutcome outcome;
  outcome.total = pages.size();
  total_ = outcome.total;
  const QSizeF pageMm = getPdfPageFormat(settings_.templateModel).mm;
  const RunSettings& s = settings_;
  using Pdf = std::optional<Made<QByteArray>>;  // optional: the pool's futures need a default
  auto make = [&s](qint64 page) -> Pdf { return makePagePdf(s, page); };
  PagesInOrder<Pdf> ahead(pagePool(workerCount(s)), pages, s.plan.perPage, s.pagesAhead, make);

  for (qsizetype i = 0; i < pages.size(); ++i) {
    if (cancel_.load()) {
      outcome.canceled = true;
      break;
    }
    const Pdf made = ahead.take(i);
    if (!made->ok()) {
      outcome.failure = made->failure();
      break;
    }
    platform::PrintJobResult r = sink_->submit(made->value(), pageMm);
    // A full server is back-pressure, not a refusal: the page goes again
    // once jobs have drained.
    while (!r && r.failure().serverBusy && !cancel_.load()) {
      QThread::msleep(static_cast<unsigned long>(std::max(1, s.busyRetryMs)));
      r = sink_->submit(made->value(), pageMm);
    }
    if (!r) {
      const platform::PrintJobFailure& why = r.failure();
      if (why.serverBusy || why.kind == platform::PrintServiceFailure::canceled) {
        outcome.canceled = true;
      } else {
        outcome.failure = jobFailure(why, s.printer, pages.at(i));
      }
      break;
    }
    outcome.handedOver = i + 1;
    QPointer<PrintRun> self(this);
    const qint64 done = outcome.handedOver, total = outcome.total;
    QMetaObject::invokeMethod(
        this,
        [self, done, total] {
          if (self) emit self->progress(done, total);
        },
        Qt::QueuedConnection);
  }
  if (pages.isEmpty()) outcome.failure = Failure(FailureKind::noPages);
  outcome.ok = !outcome.canceled && !outcome.failure && outcome.handedOver == outcome.total;
  return outcome;
}

}  // namespace print
