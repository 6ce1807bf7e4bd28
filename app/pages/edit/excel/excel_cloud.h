#pragma once
// What spreadsheet binding needs of the cloud service: the xls parser, the
// user's spreadsheet list, downloads, uploads and deletions. The cloud
// client provides the implementation; until one is installed, the offline
// one answers (nothing parsed, empty lists, failed transfers).
#include "app/model/cloud_excel_item.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

class ExcelCloudService {
 public:
  virtual ~ExcelCloudService() = default;
  // The sheets of an xls file (no row limit); an empty list when the parser
  // gave nothing.
  virtual QCoro::Task<QList<ExcelSheetModel>> parseXls(QString path) = 0;
  // One page of the signed-in user's list (pages of 999 rows, from 1); -1
  // asks for every row at once.
  virtual QCoro::Task<QList<CloudExcelItem>> getExcelList(qint64 page, QString accessToken) = 0;
  // Downloads into ExcelNetFiles: the copy's path, or why there is none.
  virtual QCoro::Task<CloudFileResult> downExcel(CloudExcelItem row, QString accessToken) = 0;
  // The new cloud row, or none when the upload failed (the client has told
  // the user why).
  virtual QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(QString path) = 0;
  // -1 when the request failed.
  virtual QCoro::Task<qint64> delExcel(qint64 id) = 0;
};

// The installed service; never null. Tests and the composition root replace
// it; the caller keeps ownership.
ExcelCloudService& excelCloud();
void setExcelCloud(ExcelCloudService* service);
