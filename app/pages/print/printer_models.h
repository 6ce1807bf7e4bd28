#pragma once
// The printer models known to the run, the one the user chose, and the
// system's print queues the print panel offers behind the "PDF"
// placeholder.
#include "app/model/printer_info_model.h"
#include "app/model/printer_model_lookup.h"
#include "app/net/cloud_outcome.h"
#include "app/pages/print/print_failure.h"
#include "platform/printing/cups_printing.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class KestoManager;
class TextEditingController;

namespace print {

enum class LoadStatus { loading, data, error };

// A device text names one model, or several joined by ",": without a
// comma the name must be equal; with one, the text may also contain it.
bool deviceMatches(const QString& deviceText, const QString& deviceName);
std::optional<PrinterInfoModel> firstMatching(const QList<PrinterInfoModel>& models, const QString& deviceText);
// The models whose lower-case name contains the lower-case text, or is
// contained in it; all of them for an empty text.
QList<PrinterInfoModel> searchModels(const QList<PrinterInfoModel>& models, const QString& text);

inline constexpr const char* kPrinterAsset = ":/assets/data/printer.json";

class PrinterInfoViewModel : public QObject, public PrinterModelLookup {
  Q_OBJECT
 public:
  // The cloud's device list, or why there is none (the local list is kept then).
  using DeviceListFetch = std::function<QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>>()>;
  PrinterInfoViewModel(KestoManager& kesto, DeviceListFetch fetch, QObject* parent = nullptr);

  // Once: the local list is published at once (with the search listener),
  // so that a model can be picked while the cloud is asked; the cloud's
  // list, when it comes and is not empty, is stored in the printer box and
  // replaces it. An unreadable local list publishes its error. A cloud list
  // that fails in any way counts as empty.
  QCoro::Task<void> build();
  // The same without the listener; an unreadable local list reaches the
  // caller and leaves the published list.
  QCoro::Task<void> refreshConfig();
  // The printer box, or the asset list when the box holds none. Throws
  // rec::ReadError for an unreadable asset.
  QList<PrinterInfoModel> loadLocalPrinterInfo() const;

  LoadStatus status() const { return status_; }
  const QList<PrinterInfoModel>& published() const { return published_; }
  QString errorText() const { return error_; }
  const QList<PrinterInfoModel>& listInUse() const { return inUse_; }
  TextEditingController* searchField() const { return search_; }

  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& deviceText) const override;
  bool isHalfInch(const QString& deviceText) const;
  bool isColorPrinter(const QString& deviceText) const;

  // Where the asset list is read from (tests).
  void setAssetPath(const QString& path) { assetPath_ = path; }
  // The model picked meanwhile: when the cloud's list arrives without it,
  // it stays in the list (after the cloud's), so a pick made from the local
  // list is not lost.
  void setChosenModel(std::function<PrinterInfoModel()> chosen) { chosen_ = std::move(chosen); }

 signals:
  void changed();

 private:
  // The cloud's list, or empty when it gives none.
  QCoro::Task<QList<PrinterInfoModel>> cloudList();
  // The list in use from the local list and the cloud's.
  void takeLists(QList<PrinterInfoModel> local, QList<PrinterInfoModel> cloud);
  void publish(LoadStatus status, QList<PrinterInfoModel> list, QString error = {});
  void onSearch();

  KestoManager& kesto_;
  DeviceListFetch fetch_;
  QString assetPath_ = QString::fromLatin1(kPrinterAsset);
  QList<PrinterInfoModel> local_;
  QList<PrinterInfoModel> inUse_;
  QList<PrinterInfoModel> published_;
  LoadStatus status_ = LoadStatus::loading;
  QString error_;
  TextEditingController* search_;
  std::function<PrinterInfoModel()> chosen_;
  bool built_ = false;
};

class SelectPrinterViewModel : public QObject {
  Q_OBJECT
 public:
  // `setModelHeader` puts a model name into the cloud requests' "model"
  // header (an empty name leaves it).
  SelectPrinterViewModel(KestoManager& kesto, std::function<void(const QString&)> setModelHeader,
                         QObject* parent = nullptr);
  void build();
  void update(const PrinterInfoModel& model, bool store);
  PrinterInfoModel getState() const { return state_; }

 signals:
  void changed();

 private:
  KestoManager& kesto_;
  std::function<void(const QString&)> setHeader_;
  PrinterInfoModel state_;
};

inline constexpr const char* kLastPrinterKey = "last_printer_name";
inline constexpr const char* kNoPrinterName = "PDF";

using QueueList = Made<QList<platform::PrinterEntry>>;
// The print server's queues, asked within `limits`; it blocks.
QueueList systemQueues(const platform::ServerLimits& limits = {});

// The system's print queues behind the placeholder "PDF".
class PrinterList : public QObject {
  Q_OBJECT
 public:
  // Asks the print server for its queues (on a worker: it blocks). `stop`
  // is raised when the list goes: the query gives up its wait then, so a
  // silent server holds neither a closed panel's thread nor the exit.
  using Query = std::function<QueueList(const std::atomic_bool& stop)>;
  explicit PrinterList(KestoManager& kesto, Query query = {}, QObject* parent = nullptr);
  ~PrinterList() override;

  QCoro::Task<void> build();
  QCoro::Task<void> reload();
  // The server was asked for the queues (by build or reload).
  [[nodiscard]] bool asked() const { return asked_; }
  QStringList getAllPrinter() const;
  // A name the list does not hold changes nothing and gives false.
  bool updateCurrentPrint(const QString& name);

  LoadStatus status() const { return status_; }
  QString stateName() const { return stateName_; }
  // Why the last build found no queues; none once they came.
  const std::optional<Failure>& failure() const { return failure_; }
  const platform::PrinterEntry& currentPrinter() const { return current_; }
  bool hasPrinter() const { return current_.name != QLatin1String(kNoPrinterName); }
  static platform::PrinterEntry placeholder();

 signals:
  void changed();

 private:
  // None when the list was refilled, else why not.
  QCoro::Task<std::optional<Failure>> load();

  KestoManager& kesto_;
  Query query_;
  // Shared with the query's worker, which may outlive the list.
  std::shared_ptr<std::atomic_bool> stop_ = std::make_shared<std::atomic_bool>(false);
  QList<platform::PrinterEntry> printers_;
  platform::PrinterEntry current_ = placeholder();
  LoadStatus status_ = LoadStatus::loading;
  QString stateName_;
  std::optional<Failure> failure_;
  bool asked_ = false;
};

}  // namespace print
