#pragma once
// The cloud service's operations for templates, label papers, share codes,
// banners, the update check and spreadsheets. Each sends one request
// through the client and gives its failure (the client has already shown its
// notice); a good reply of the wrong shape is a bad reply. Values placed in a
// path are encoded as one path segment each.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/cloud_excel_item.h"
#include "app/model/printer_info_model.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/net/cloud_outcome.h"
#include "app/net/net_types.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class NetService;
class CancelToken;

namespace API {
// One path segment: every byte but letters, digits and -._~ as %XX.
QString pathSegment(const QString& value);
}  // namespace API

// The "all" entries: first at the top, and first among the children of
// every category that has children (carrying that category's id and name).
CategoryModel allTagCategory();
QList<CategoryModel> categoriesWithAllEntries(const QList<CategoryModel>& categories);

namespace NetServiceTemplate {
QCoro::Task<CloudOutcome<QList<TemplateDetails>>> getCloudTemplate(
    NetService& net, QString dev, qint64 pageNo, QString searchName,
    std::optional<QStringList> sizeIdStrings = std::nullopt);
QCoro::Task<CloudOutcome<QList<TemplateDetails>>> getNetTemplate(
    NetService& net, QString dev, qint64 pageNo, QString searchName,
    std::optional<QStringList> sizeIdStrings = std::nullopt, std::optional<qint64> typeId = std::nullopt);
QCoro::Task<CloudOutcome<TemplateModel>> getTemplateInfo(NetService& net, qint64 id, bool isSystem = true);
// The new template's id.
QCoro::Task<CloudOutcome<qint64>> editMyTmpl(NetService& net, rec::Json templateMap);
QCoro::Task<CloudOutcome<qint64>> addSysTmpl(NetService& net, rec::Json templateMap);
// The reply's answer (1: deleted); -1 when it gives none.
QCoro::Task<CloudOutcome<qint64>> delMyTmpl(NetService& net, qint64 id);
QCoro::Task<CloudOutcome<bool>> updateMyTmplName(NetService& net, qint64 id, QString name);

QCoro::Task<CloudOutcome<QList<TemplateSizeModel>>> getTemplateSizeCategory(NetService& net, QString dev,
                                                                            bool isSystem = true);
QCoro::Task<CloudOutcome<QList<CategoryModel>>> getCategory(NetService& net, QString dev);
QCoro::Task<CloudOutcome<QList<CategoryModel>>> getDeskTemplateTypeList(NetService& net);
QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> getDeviceList(NetService& net);
QCoro::Task<CloudOutcome<QString>> getQALink(NetService& net, QString device, QString lang, qint64 type);
QCoro::Task<CloudOutcome<QList<Banner>>> getBanner(NetService& net, QString dev, qint64 position);
}  // namespace NetServiceTemplate

namespace NetServiceUser {
QCoro::Task<CloudOutcome<QList<LabelTypeModel>>> getTypeList(NetService& net, QString printerName);
QCoro::Task<CloudOutcome<QList<LabelModel>>> getLabelList(NetService& net, QString dev, qint64 pageNo,
                                                          std::optional<qint64> typeId = std::nullopt);
}  // namespace NetServiceUser

namespace NetServiceShare {
QCoro::Task<CloudOutcome<TemplateModel>> getShareTemplate(NetService& net, QString code);
// The share code; "" when the reply names none.
QCoro::Task<CloudOutcome<QString>> getShareCodeByDevId(NetService& net, ShareCodeByDevIdModel model);
QCoro::Task<CloudOutcome<QString>> getShareCodeById(NetService& net, ShareCodeByIdModel model);
}  // namespace NetServiceShare

namespace NetServiceFirmware {
// A reply without data gives the default record.
QCoro::Task<CloudOutcome<VersionModel>> verifyForDesk(NetService& net, QString versionName);
}  // namespace NetServiceFirmware

namespace NetServiceTemplateExcel {
QCoro::Task<CloudOutcome<CloudExcelItem>> uploadExcel(NetService& net, QString filePath);
QCoro::Task<CloudOutcome<CloudExcelItem>> uploadTemplateExcel(NetService& net, QString filePath);
QCoro::Task<CloudOutcome<QList<CloudExcelItem>>> getExcelList(NetService& net, qint64 pageNo);
QCoro::Task<CloudOutcome<QList<CloudExcelItem>>> getTemplateExcelList(NetService& net, qint64 pageSize);
// The reply's answer (1: deleted); -1 when it gives none.
QCoro::Task<CloudOutcome<qint64>> delExcel(NetService& net, qint64 id);
QCoro::Task<CloudOutcome<ExcelRibbonModel>> parseXls(NetService& net, QString filePath);
// The sheets of a parser reply (its "data": lists of cell objects).
ExcelRibbonModel excelFromParserReply(const QString& filePath, const QString& replyText);
// Downloads into the cache folder and copies into the downloaded
// spreadsheets' folder: the copy's path. The address carries the token as
// its last segment (the service's route), so it must be https (or a
// loopback double) and is never logged; no redirect is followed.
QCoro::Task<CloudFileResult> downExcel(NetService& net, CloudExcelItem item, QString accessToken, QString cacheFolder,
                                       QString excelFolder);
}  // namespace NetServiceTemplateExcel

// A multipart form with one part "file" holding the file under its base
// name; a file that cannot be read is a notSent failure (nothing goes out).
CloudOutcome<NetBody> netFileForm(const QString& filePath);
