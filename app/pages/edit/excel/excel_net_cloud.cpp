#include "app/pages/edit/excel/excel_net_cloud.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/net/net_service_catalog.h"

NetExcelCloud::NetExcelCloud(NetService& net, const FileTool& files) : net_(&net), files_(&files) {}

QCoro::Task<QList<ExcelSheetModel>> NetExcelCloud::parseXls(QString path) {
  ExcelRibbonModel parsed;
  try {
    auto request = NetServiceTemplateExcel::parseXls(*net_, path);
    parsed = co_await request;
  } catch (const std::exception& e) {
    // The reply was not the parser's: nothing was parsed.
    llog().d(QStringLiteral("parseXls ") + QString::fromUtf8(e.what()));
    parsed.sheetModelList.clear();
  }
  co_return parsed.sheetModelList;
}

QCoro::Task<QList<CloudExcelItem>> NetExcelCloud::getExcelList(qint64 page, QString) {
  if (page < 0) {
    auto all = NetServiceTemplateExcel::getTemplateExcelList(*net_, -1);
    co_return co_await all;
  }
  auto one = NetServiceTemplateExcel::getExcelList(*net_, page);
  co_return co_await one;
}

QCoro::Task<QString> NetExcelCloud::downExcel(CloudExcelItem row, QString accessToken) {
  std::optional<QString> why;
  QString path;
  try {
    auto download = NetServiceTemplateExcel::downExcel(*net_, std::move(row), std::move(accessToken),
                                                       files_->cacheDirectoryPath(), files_->excelNetDirPath());
    path = co_await download;
  } catch (const std::exception& e) {
    why = QString::fromUtf8(e.what());
  }
  if (why) throw ExcelCloudError(why->toStdString());
  co_return path;
}

QCoro::Task<std::optional<CloudExcelItem>> NetExcelCloud::uploadExcel(QString path) {
  std::optional<CloudExcelItem> row;
  try {
    auto upload = NetServiceTemplateExcel::uploadExcel(*net_, std::move(path));
    row = co_await upload;
  } catch (const std::exception& e) {
    llog().d(QStringLiteral("uploadExcel ") + QString::fromUtf8(e.what()));
    row.reset();
  }
  co_return row;
}

QCoro::Task<qint64> NetExcelCloud::delExcel(qint64 id) {
  qint64 result = -1;
  try {
    auto request = NetServiceTemplateExcel::delExcel(*net_, id);
    result = co_await request;
  } catch (const std::exception& e) {
    llog().d(QStringLiteral("delExcel ") + QString::fromUtf8(e.what()));
    result = -1;
  }
  co_return result;
}
