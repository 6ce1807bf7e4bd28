/*
 * Hands each spreadsheet request to the service catalog, awaits it and turns the outcome into a
 * plain value for the caller. A failure comes back as an empty list, no value or -1, except for
 * downloads, whose result is passed on unchanged. The net service and the file tool are borrowed,
 * so both must outlive this object and every call still in progress.
 */
#include "app/pages/edit/excel/excel_net_cloud.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/net/net_service_catalog.h"

NetExcelCloud::NetExcelCloud(NetService& net, const FileTool& files) : net_(&net), files_(&files) {}

QCoro::Task<QList<ExcelSheetModel>> NetExcelCloud::parseXls(QString path) {
  auto request = NetServiceTemplateExcel::parseXls(*net_, path);
  const CloudOutcome<ExcelRibbonModel> parsed = co_await request;
  if (!parsed) {
    // Nothing was parsed; the client has shown why.
    llog().d(QStringLiteral("parseXls ") + failureText(parsed.failure()));
    co_return QList<ExcelSheetModel>{};
  }
  co_return parsed->sheetModelList;
}

QCoro::Task<QList<CloudExcelItem>> NetExcelCloud::getExcelList(qint64 page, QString) {
  // A list that cannot be had is shown empty; the client has shown why.
  if (page < 0) {
    // A negative page picks the separate template list, always asked for with -1; pages from 0 up
    // go to getExcelList below.
    auto all = NetServiceTemplateExcel::getTemplateExcelList(*net_, -1);
    co_return (co_await all).value_or({});
  }
  auto one = NetServiceTemplateExcel::getExcelList(*net_, page);
  co_return (co_await one).value_or({});
}

QCoro::Task<CloudFileResult> NetExcelCloud::downExcel(CloudExcelItem row, QString accessToken) {
  auto download = NetServiceTemplateExcel::downExcel(*net_, std::move(row), std::move(accessToken),
                                                     files_->cacheDirectoryPath(), files_->excelNetDirPath());
  co_return co_await download;
}

QCoro::Task<std::optional<CloudExcelItem>> NetExcelCloud::uploadExcel(QString path) {
  auto upload = NetServiceTemplateExcel::uploadExcel(*net_, std::move(path));
  const CloudOutcome<CloudExcelItem> row = co_await upload;
  if (!row) {
    llog().d(QStringLiteral("uploadExcel ") + failureText(row.failure()));
    co_return std::nullopt;
  }
  co_return *row;
}

QCoro::Task<qint64> NetExcelCloud::delExcel(qint64 id) {
  auto request = NetServiceTemplateExcel::delExcel(*net_, id);
  const CloudOutcome<qint64> result = co_await request;
  if (!result) llog().d(QStringLiteral("delExcel ") + failureText(result.failure()));
  // Callers see -1 for a failed deletion, otherwise the number the reply carried.
  co_return result.value_or(-1);
}
