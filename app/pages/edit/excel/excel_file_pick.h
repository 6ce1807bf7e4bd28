#pragma once
// The spreadsheet file picker: the user's local spreadsheets (the box and
// the ExcelFiles folder) and, when signed in, the cloud list, in one list
// newest first. Adding from disk, uploading, deleting and using a row;
// using one hands a file path on disk to the caller (downloading a cloud
// file first when no copy is here).
#include "app/model/cloud_excel_item.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DoubleTap;
class KestoManager;
class QVBoxLayout;
class AppButton;
class TextLocalize;

// What the picker needs of its surroundings; tests put their own in.
struct ExcelPickerEnv {
  // The signed-in user's access token; "" when nobody is signed in.
  std::function<QString()> accessToken;
  // The sign-in dialog, opened with its "Please Log In First" notice.
  std::function<void()> showSignIn;
  // Calls `changed` (while `context` lives) whenever the current user's
  // record changes.
  std::function<void(QObject* context, std::function<void()> changed)> watchUser;
  // The system dialog for one file of the given extensions; none when the
  // user picked nothing.
  std::function<std::optional<QString>(QWidget* parent, const QStringList& extensions)> openFile;
  // The box of local rows; the application's when null.
  KestoManager* boxes = nullptr;
};
ExcelPickerEnv& excelPickerEnv();
class UserInfoViewModel;
// The picker's token, sign-in dialog and reload follow `user` (which
// outlives every picker).
void excelPickerForUser(UserInfoViewModel& user);

inline constexpr qint64 kExcelPageSize = 999;
inline constexpr qint64 kExcelFileLimitBytes = 300000;
inline constexpr int kExcelDoubleTapMs = 180;

class ExcelFileViewModel : public QObject {
  Q_OBJECT
 public:
  ExcelFileViewModel();
  ~ExcelFileViewModel() override;

  const QList<CloudExcelItem>& state() const { return rows_; }
  qint64 pageCounter() const { return page_; }
  bool loaded() const { return loaded_; }
  bool lastPageLoaded() const { return lastPage_; }
  // The first chosen row, if any.
  std::optional<CloudExcelItem> chosen() const;

  QCoro::Task<void> loadNextPage();
  QCoro::Task<QList<CloudExcelItem>> loadData(qint64 page);
  // From page 1 again (after a sign-in).
  QCoro::Task<void> updateSelectTypeModel();
  // Copies the picked file into ExcelFiles (de-duplicated name) and keeps
  // a local row for it; none (and "Open Excel Error") on failure.
  QCoro::Task<std::optional<CloudExcelItem>> addLocalFile(QString path);
  QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(CloudExcelItem row);
  QCoro::Task<CloudFileResult> downExcel(CloudExcelItem row);
  QCoro::Task<void> deleteItem(CloudExcelItem row);
  void sortRefreshAllData(std::optional<CloudExcelItem> addModel = std::nullopt,
                          std::optional<CloudExcelItem> deleteModel = std::nullopt,
                          std::optional<CloudExcelItem> selectModel = std::nullopt);

 signals:
  void changed();

 private:
  KestoManager& boxes() const;

  QList<CloudExcelItem> rows_;
  qint64 page_ = 1;
  bool loaded_ = false;
  bool lastPage_ = false;
  qint64 generation_ = 0;  // a page asked for before a reload is dropped
};

class ExcelFilePick : public QWidget {
  Q_OBJECT
 public:
  explicit ExcelFilePick(std::function<void(QString)> onPicked, QWidget* parent = nullptr);
  ~ExcelFilePick() override;

  ExcelFileViewModel& viewModel() const { return *vm_; }
  // The layer entry that holds the picker.
  void setLayerTag(const QString& tag) { tag_ = tag; }
  AppButton* okButton() const { return ok_; }
  AppButton* uploadButton() const { return upload_; }
  // The row views, in list order.
  QList<QWidget*> rowViews() const { return rowViews_; }
  bool showsPlaceholder() const;

  // The commands, as the buttons run them.
  QCoro::Task<void> pickAndAdd();
  QCoro::Task<void> userExcel(std::optional<CloudExcelItem> row);
  QCoro::Task<void> uploadRow(CloudExcelItem row);
  void askDelete(CloudExcelItem row);

 private:
  void rebuildRows();
  void closePicker();
  QWidget* rowView(const CloudExcelItem& row);

  std::function<void(QString)> onPicked_;
  std::unique_ptr<ExcelFileViewModel> vm_;
  QString tag_;
  QVBoxLayout* rows_ = nullptr;
  QWidget* placeholder_ = nullptr;
  QList<QWidget*> rowViews_;
  std::vector<std::unique_ptr<DoubleTap>> taps_;
  std::vector<std::unique_ptr<DoubleTap>> retired_;
  AppButton* ok_ = nullptr;
  AppButton* upload_ = nullptr;
  QWidget* okSlot_ = nullptr;
  bool closed_ = false;
};

// Shows the picker on the dialog layer and returns at once; onPicked gets
// the path of a file on disk after the picker has closed.
ExcelFilePick* excelFilePickDialog(std::function<void(QString)> onPicked);

// The size text of a row: fileSize when given, else size / 1000 with one
// or two decimals, and " KB".
QString excelRowSizeText(const CloudExcelItem& row);
