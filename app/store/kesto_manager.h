#pragma once
// The application's side of the box store: the one owner of the eleven
// boxes. It starts the store in the data folder's "Database" folder,
// registers the record adapters, opens the boxes one after another and
// offers a few operations per record kind; no other code touches a box.
//
// Reads answer from memory at once. Writes change memory at once (a read
// that follows sees them) and reach the file afterwards, per box in call
// order. Helpers that do not wait return a KestoWrite whose written() tells
// when, and whether, the file has the change; the material and resource
// history helpers wait themselves.
#include "app/model/cloud_excel_item.h"
#include "app/model/last_open_model.h"
#include "app/model/materia_data_model.h"
#include "app/model/printer_info_model.h"
#include "app/model/resource_item.h"
#include "app/model/template_model.h"
#include "app/model/user_model.h"
#include "app/store/access_token_protector.h"
#include "app/store/engine/kesto.h"
#include "app/store/kesto_write.h"
#include "platform/failure/result.h"

#include <QPair>

#include <memory>
#include <optional>

// Why the store did not start. Nothing of the user's data was deleted or
// rewritten because of it; the start-up shows it and stops.
struct KestoStartError {
  enum class Kind {
    locked,      // another process holds the box open
    damaged,     // a stored record cannot be decoded
    fileSystem,  // the folder or a file cannot be created, read or written
  };
  Kind kind = Kind::damaged;
  QString boxName;  // as the box table names it, e.g. "templateBox"
  QString path;     // the box file
  QString detail;   // the store's own error text
  // For fileSystem and locked: what the system refused (a file or folder)
  // and its errno.
  QString osPath;
  int osError = 0;
  QString toString() const;
};

// A box that was found damaged when it opened and was read past the damage.
struct KestoBoxRepair {
  QString boxName;      // as the box table names it
  int lostEntries = 0;  // stored changes that could not be read back (an estimate)
  qint64 lostBytes = 0;
  int readBack = 0;           // entries read back after the damage
  bool tornTailOnly = false;  // only an interrupted last write: nothing acknowledged is missing
  bool pending = false;       // the file is repaired before the box's next write
  QString keptIn;             // where the damaged bytes went
};

class KestoManager {
 public:
  // The process-wide instance over the process-wide store.
  static KestoManager& instance();
  // A manager over a store of its own (tests, tools).
  explicit KestoManager(kesto::KestoImpl& store);
  KestoManager(const KestoManager&) = delete;
  KestoManager& operator=(const KestoManager&) = delete;

  static inline const QString kDatabaseFolder = QStringLiteral("Database");
  // The eleven boxes in opening order.
  static const QStringList& boxNames();

  // Where the key that seals the access token lives; set before initDB.
  // Defaults to AccessTokenProtector::defaultKeyFile().
  void setTokenKeyFile(const QString& path);

  // Starts the store in "Database" under the data folder, registers the
  // adapters, opens the boxes and adds the first-start entry. Nothing when
  // it worked; else which box failed and why (the caller reports it).
  QCoro::Task<std::optional<KestoStartError>> initDB();
  QCoro::Task<std::optional<KestoStartError>> initDB(QString databaseFolder);
  bool isStarted() const { return started_; }
  // The boxes that were damaged when they opened, in opening order.
  QList<KestoBoxRepair> boxRepairs() const;
  const QString& databaseFolder() const { return databaseFolder_; }

  // ---- key-value box -------------------------------------------------------------
  bool hasValue(const QString& key) const;
  // Null when absent.
  kesto::KestoValue getValue(const QString& key) const;
  KestoWrite addKeyValue(const QString& key, const kesto::KestoValue& value);

  // ---- user box ------------------------------------------------------------------
  // The record under "UserModel", else UserModel::empty().
  UserModel getUserModel() const;
  KestoWrite updateUserModel(const UserModel& user);
  KestoWrite deleteUserModel();

  // ---- local templates -------------------------------------------------------------
  // Each get* of a single record fails (kesto::KestoError) for an absent
  // key: callers test with checkHas* first.
  QList<TemplateModel> getAllTemplateModel() const;
  TemplateModel getTemplateModel(const QString& key) const;
  bool checkHasTemplateModel(const QString& key) const;
  // Refused (nothing stored) without a localDirectoryName.
  KestoWrite addTemplateModel(const TemplateModel& model);
  // Only replaces a record that is there; accepted() tells whether it was.
  KestoWrite updateTemplateModel(const TemplateModel& model);
  KestoWrite deleteTemplateModel(const TemplateModel& model);
  // For the backup: each template's localDirectoryName and its JSON text, in
  // key order.
  QList<QPair<QString, QString>> convertModelToJsonString() const;
  // For the restore: a JSON object of member name to template JSON text.
  // Throws rec::ReadError for anything else.
  static QList<QPair<QString, TemplateModel>> convertJsonToMapModel(const QString& text);

  // ---- print history ---------------------------------------------------------------
  QList<TemplateModel> getAllTemplateHistoryModel() const;
  KestoWrite addTemplateHistoryModel(const TemplateModel& model);
  TemplateModel getTemplateHistoryModel(const QString& key) const;
  bool checkHasTemplateHistoryModel(const QString& key) const;

  // ---- templates imported by share code ----------------------------------------------
  QList<TemplateModel> getAllTemplateShareModel() const;
  KestoWrite addTemplateShareModel(const TemplateModel& model);
  KestoWrite deleteTemplateShareModel(const TemplateModel& model);

  // ---- recently opened list ----------------------------------------------------------
  QList<LastOpenModel> getAllLastOpenModel() const;
  KestoWrite addLastOpenModel(const LastOpenModel& entry);
  LastOpenModel getLastOpenModel(const QString& key) const;
  bool checkHasLastOpenModel(const QString& key) const;
  KestoWrite deleteLastModel(const QString& key);

  // ---- recently used label sizes -------------------------------------------------------
  QList<TemplateModel> getAllLastOpenLabelModel() const;
  KestoWrite addLastOpenLabelModel(const TemplateModel& model);
  // The paperCode when there is one; else the MD5 (lower-case hex) of
  // device, paperType, width, height and rotation written one after another.
  static QString saveKey(const TemplateModel& model);

  // ---- printer models -----------------------------------------------------------------
  KestoWrite setLastUsePrinter(const PrinterInfoModel& model);
  std::optional<PrinterInfoModel> getLastUsePrinter() const;
  // One write per model, each under its deviceName.
  KestoWrite addPrinterInfoModels(const QList<PrinterInfoModel>& models);
  // Every record in key order, the copy under "lastUsePrinter" included.
  QList<PrinterInfoModel> getAllPrinterInfoModels() const;

  // ---- spreadsheet files ----------------------------------------------------------------
  KestoWrite addExcelItem(const CloudExcelItem& item);
  CloudExcelItem getCloudExcelItem(const QString& key) const;
  KestoWrite deleteExcelItem(const QString& key);
  QList<CloudExcelItem> getAllExcelItemModel() const;

  // ---- material history (these wait for the file) -----------------------------------------
  QCoro::Task<bool> addMaterial(MaterialDataModel material);
  MaterialDataModel getMaterialDataModel(const QString& key) const;
  QCoro::Task<bool> deleteMaterial(QString key);
  QList<MaterialDataModel> getAllMaterialDataModel() const;

  // ---- frame and resource history (these wait for the file) --------------------------------
  QCoro::Task<bool> addResource(ResourceItem item);
  ResourceItem getResourceModel(qint64 id, bool isFrame) const;
  QCoro::Task<bool> deleteResource(qint64 id, bool isFrame);
  // Frames for true, resources for false, in key order.
  QList<ResourceItem> getAllResourceModel(bool isFrame) const;

  static inline const QString kUserModelKey = QStringLiteral("UserModel");
  static inline const QString kLastUsePrinterKey = QStringLiteral("lastUsePrinter");
  static inline const QString kTemplateSizeHistoryKey = QStringLiteral("kTemplateSizeHistory");

 private:
  // Opens the eleven boxes in order; the first that does not open ends it
  // and is named in the failure.
  QCoro::Task<platform::Outcome<void, KestoStartError>> openBoxes();
  QString boxPath(const QString& boxName) const;
  QCoro::Task<bool> initBaseData();
  template <class E>
  const kesto::Box<E>& started(const kesto::Box<E>& box) const;
  template <class E>
  kesto::Box<E>& started(kesto::Box<E>& box);

  kesto::KestoImpl& store_;
  QString tokenKeyFile_;
  std::shared_ptr<AccessTokenProtector> tokens_;
  QString databaseFolder_;
  bool started_ = false;

  kesto::Box<> _keyValueBox;
  kesto::Box<> _userModelBox;
  kesto::Box<TemplateModel> _templateBox;
  kesto::Box<TemplateModel> _templateHistoryBox;
  kesto::Box<TemplateModel> _templateShareBox;
  kesto::Box<LastOpenModel> _lastOpenBox;
  kesto::Box<TemplateModel> _lastOpenLabelBox;
  kesto::Box<PrinterInfoModel> _printerBox;
  kesto::Box<CloudExcelItem> _excelModelBox;
  kesto::Box<MaterialDataModel> _materialDataModelBox;
  kesto::Box<ResourceItem> _resourceModelBox;
};

template <class E>
inline const kesto::Box<E>& KestoManager::started(const kesto::Box<E>& box) const {
  if (!box.isValid()) throw std::logic_error("KestoManager used before initDB finished");
  return box;
}

template <class E>
inline kesto::Box<E>& KestoManager::started(kesto::Box<E>& box) {
  if (!box.isValid()) throw std::logic_error("KestoManager used before initDB finished");
  return box;
}

inline KestoManager& kestoDB() { return KestoManager::instance(); }
