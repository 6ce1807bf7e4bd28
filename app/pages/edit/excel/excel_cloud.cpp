/*
 * Keeps the one pointer that decides who answers excelCloud(): the service last set, or a built-in
 * one whose coroutines finish without waiting for anything.
 */
#include "app/pages/edit/excel/excel_cloud.h"

namespace {

class OfflineExcelCloud final : public ExcelCloudService {
 public:
  QCoro::Task<QList<ExcelSheetModel>> parseXls(QString) override { co_return {}; }
  QCoro::Task<QList<CloudExcelItem>> getExcelList(qint64, QString) override { co_return {}; }
  QCoro::Task<CloudFileResult> downExcel(CloudExcelItem, QString) override {
    co_return platform::failure(CloudFileFailure::notFetched, {QStringLiteral("the cloud service is not available")});
  }
  QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(QString) override { co_return std::nullopt; }
  QCoro::Task<qint64> delExcel(qint64) override { co_return -1; }
};

OfflineExcelCloud& offline() {
  static OfflineExcelCloud service;
  return service;
}

ExcelCloudService* installed = nullptr;

}  // namespace

ExcelCloudService& excelCloud() { return installed ? *installed : offline(); }
// Null brings the offline service back. The pointer is not owned, so replace it before the service
// is destroyed, or excelCloud() would hand out a dangling reference.
void setExcelCloud(ExcelCloudService* service) { installed = service; }
