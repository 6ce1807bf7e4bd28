#pragma once
// The spreadsheet binding's cloud service over the program's cloud client:
// the xls parser, the spreadsheet list, downloads, uploads and deletions.
#include "app/pages/edit/excel/excel_cloud.h"

class FileTool;
class NetService;

class NetExcelCloud final : public ExcelCloudService {
 public:
  // Downloads go to the cache folder of `files`, their copies into its
  // downloaded-spreadsheets folder.
  NetExcelCloud(NetService& net, const FileTool& files);

  // A failed request or a reply of the wrong shape gives no sheets.
  QCoro::Task<QList<ExcelSheetModel>> parseXls(QString path) override;
  // The client sends the signed-in user's token itself.
  QCoro::Task<QList<CloudExcelItem>> getExcelList(qint64 page, QString accessToken) override;
  QCoro::Task<CloudFileResult> downExcel(CloudExcelItem row, QString accessToken) override;
  QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(QString path) override;
  QCoro::Task<qint64> delExcel(qint64 id) override;

 private:
  NetService* net_;
  const FileTool* files_;
};
