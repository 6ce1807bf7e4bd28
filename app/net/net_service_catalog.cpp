/*
 * Turns typed calls into requests to the cloud service and turns the reply text back into models.
 * A typical call builds a JSON body or an encoded path, awaits post or get on the client, then
 * hands the outcome, failed or not, to netRead with a decoder. Decoders signal a wrong shape by
 * throwing, but some replace a missing "data" with a default, so a successful outcome may still
 * hold -1, false or an empty value. The coroutines take the client by reference, so it must
 * outlive a running task; their other arguments are copied into the coroutine.
 */
#include "app/net/net_service_catalog.h"

#include "app/core/env.h"
#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "app/net/cancel_token.h"
#include "app/net/net_address.h"
#include "app/net/net_decode.h"
#include "app/net/net_file_download.h"
#include "app/net/net_reply_watch.h"
#include "app/net/net_service.h"
#include "app/net/response_base.h"

#include <qcoro/qcoronetworkreply.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

using Json = nlohmann::ordered_json;

namespace {
// R must offer a static fromJson and a kRecordName, which is handed to the parser along with the
// text.
template <class R>
R catalogRead(const QString& text) {
  return R::fromJson(rec::parseObject(text, R::kRecordName));
}

// Wraps R::fromJson in the callable form the envelope decoders take, for replies whose "data"
// holds records. Plain numbers, booleans and strings are decoded without a converter.
template <class R>
NetConverter<R> catalogConverter() {
  return [](const Json& json) { return R::fromJson(json); };
}

// Gives 32 lower-case hex digits, or an empty string when the file cannot be opened. The file is
// hashed straight from the device, so it need not be held in memory whole.
QString catalogFileMd5(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

// Spreadsheet column letters: 0 is "A", 25 "Z", 26 "AA".
QString catalogColumnLetters(qint64 index) {
  QString out;
  // The letters have no zero digit, hence the "- 1" on each carry. Index 27 gives 27 % 26 = 1,
  // "B", then 27 / 26 - 1 = 0, "A", so "AB"; the next step reaches -1 and ends the loop. A
  // negative index is raised to 0 and gives "A".
  for (qint64 i = std::max<qint64>(0, index); i >= 0; i = i / 26 - 1) out.prepend(QChar(char16_t(65 + i % 26)));
  return out;
}
}  // namespace

// A slash in the value becomes %2F, so it cannot split the path into two segments. The encoded
// text is pure ASCII, which makes the Latin-1 conversion lossless.
QString API::pathSegment(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Opens the file before building anything, so an unreadable path ends here with the reason in the
// failure. On success the open file travels with the form, because the body is read from the
// device later and not copied into the part.
CloudOutcome<NetBody> netFileForm(const QString& filePath) {
  auto file = std::make_unique<QFile>(filePath);
  if (!file->open(QIODevice::ReadOnly)) {
    const QString why = QStringLiteral("cannot read %1: %2").arg(filePath, file->errorString());
    llog().e(QStringLiteral("file form: ") + why);
    return CloudFailure{CloudFailureKind::notSent, 0, 0, why};
  }
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  QHttpPart part;
  // The name goes inside a quoted header value: quotes and line breaks out.
  QString name = QFileInfo(filePath).fileName();
  // A name such as a"b.xlsx becomes a_b.xlsx. Without this a quote would end the filename value
  // early, and a line break would start a new header line.
  name.replace(QRegularExpression(QStringLiteral("[\"\\r\\n\\\\]")), QStringLiteral("_"));
  part.setHeader(QNetworkRequest::ContentDispositionHeader,
                 QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name).toUtf8());
  part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
  // The part only borrows the device, so the file has to stay open and alive until the form has
  // been sent.
  part.setBodyDevice(file.get());
  // Making the form the parent ties the file's lifetime to it: deleting the form deletes the file.
  // The unique_ptr must let go here, or the file would be destroyed on return.
  file.release()->setParent(form);
  form->append(part);
  return NetBody::form(form);
}

// Builds the template for the "all" entries. Its id 0 stays on the top entry, while nested copies
// get the id of the category they stand in.
CategoryModel allTagCategory() {
  CategoryModel all;
  all.id = 0;
  all.name = QStringLiteral("all_tag");
  all.parentName = QString();
  all.image =
      kIsVellumo ? QStringLiteral("assets/icons/all_tag@2x.png") : QStringLiteral("assets/zantro/icons/all_tag@2x.png");
  return all;
}

// With A having no children and B (id 7) having x and y, the result is all, A, B, and B's children
// become all (id 7, parentName B), x, y. Only one level is expanded, and an empty input still
// gives the single top entry.
QList<CategoryModel> categoriesWithAllEntries(const QList<CategoryModel>& categories) {
  const CategoryModel all = allTagCategory();
  QList<CategoryModel> out{all};
  for (const CategoryModel& c : categories) {
    // A category without children passes through unchanged, so it never ends up with "all" as its
    // sole child.
    if (c.children.isEmpty()) {
      out << c;
      continue;
    }
    // Works on a copy of the list, since the input categories are const and must keep their own
    // children.
    QList<CategoryModel> children = c.children;
    children.prepend(all.copyWith({.id = c.id, .parentName = std::optional<QString>(c.name)}));
    out << c.copyWith({.children = children});
  }
  return out;
}

namespace NetServiceTemplate {
namespace {
// Holds the fields both template lists share. The ordered JSON type keeps insertion order, so
// these three come before whatever the callers add.
Json templatePageBody(const QString& dev, qint64 pageNo, qint64 pageSize) {
  Json body = Json::object();
  body["dev"] = dev.toStdString();
  body["pageNo"] = pageNo;
  body["pageSize"] = pageSize;
  return body;
}
// An unset size list leaves its key out, whereas a set but empty list is still sent. An empty
// search name is left out too.
void addSizesAndSearch(Json& body, const std::optional<QStringList>& sizeIdStrings, const QString& searchName) {
  if (sizeIdStrings) body["sizeIdStrings"] = rec::toJsonValue(*sizeIdStrings);
  if (!searchName.isEmpty()) body["searchName"] = searchName.toStdString();
}
QList<TemplateDetails> templateRows(const QString& text) { return catalogRead<NetTemplateReq>(text).data.rows; }
// Throws when "data" is missing, so the caller gets a failure and not an invented id. The delete
// calls take the other way and answer -1.
qint64 requiredInteger(const QString& text) {
  const auto env = responseDecode<qint64>(text);
  if (!env.data) throw netenv::DecodeError("\"data\" is missing");
  return *env.data;
}
}  // namespace

// Asks for pages of 40 rows; the caller moves on by raising pageNo. The size ids and the search
// name narrow the list only when given.
QCoro::Task<CloudOutcome<QList<TemplateDetails>>> getCloudTemplate(NetService& net, QString dev, qint64 pageNo,
                                                                   QString searchName,
                                                                   std::optional<QStringList> sizeIdStrings) {
  Json body = templatePageBody(dev, pageNo, 40);
  body["orderBy"] = 0;
  addSizesAndSearch(body, sizeIdStrings, searchName);
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getTmpl2"), body);
  co_return co_await netRead(std::move(reply), &templateRows);
}

// Shares its body builder and decoder with getCloudTemplate but asks for 12 rows a page, so the
// same pageNo covers a different stretch of rows in the two lists. An unset typeId leaves the key
// out.
QCoro::Task<CloudOutcome<QList<TemplateDetails>>> getNetTemplate(NetService& net, QString dev, qint64 pageNo,
                                                                 QString searchName,
                                                                 std::optional<QStringList> sizeIdStrings,
                                                                 std::optional<qint64> typeId) {
  Json body = templatePageBody(dev, pageNo, 12);
  if (typeId) body["typeId"] = *typeId;
  addSizesAndSearch(body, sizeIdStrings, searchName);
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getSysTmpl2"), body);
  co_return co_await netRead(std::move(reply), &templateRows);
}

// The flag picks the route: id 15 gives /api/templateVip/getSysTmpl2/15 when isSystem is true and
// /api/templateVip/getTmpl2/15 when it is false.
QCoro::Task<CloudOutcome<TemplateModel>> getTemplateInfo(NetService& net, qint64 id, bool isSystem) {
  const QString path = QStringLiteral("/api/templateVip") +
                       (isSystem ? QStringLiteral("/getSysTmpl2/") : QStringLiteral("/getTmpl2/")) +
                       QString::number(id);
  CloudOutcome<QString> reply = co_await net.get(path);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    // The storage type is set here and not taken from the reply. getShareTemplate decodes the same
    // record but leaves this field as it was read.
    return catalogRead<NetTemplateInfoReq>(t).data.copyWith({.localStorageType = 2});
  });
}

// Sends the caller's map unchanged and needs an integer in "data". The id is logged only after the
// outcome is tested, since a failed one holds no value.
QCoro::Task<CloudOutcome<qint64>> editMyTmpl(NetService& net, rec::Json templateMap) {
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/myTmpl2"), templateMap);
  CloudOutcome<qint64> id = co_await netRead(std::move(reply), &requiredInteger);
  if (id) llog().d(QStringLiteral("myTmpl2 ") + QString::number(*id));
  co_return id;
}

// Follows the same steps as editMyTmpl on another route, including the failure when no id comes
// back.
QCoro::Task<CloudOutcome<qint64>> addSysTmpl(NetService& net, rec::Json templateMap) {
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/addSysTmpl"), templateMap);
  CloudOutcome<qint64> id = co_await netRead(std::move(reply), &requiredInteger);
  if (id) llog().d(QStringLiteral("addSysTmpl ") + QString::number(*id));
  co_return id;
}

// The route takes a list, so the single id is wrapped: 7 is sent as {"ids":[7]}. A reply without
// "data" counts as a success, so callers must look at the value as well as the outcome.
QCoro::Task<CloudOutcome<qint64>> delMyTmpl(NetService& net, qint64 id) {
  const Json body{{"ids", Json::array({id})}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/delMyTmpl"), body);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return responseDecode<qint64>(t).data.value_or(-1); });
}

// A missing "data" reads as false, so false covers both a negative answer and no answer.
QCoro::Task<CloudOutcome<bool>> updateMyTmplName(NetService& net, qint64 id, QString name) {
  const Json body{{"id", id}, {"name", name.toStdString()}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/updateMyTmplName"), body);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return responseDecode<bool>(t).data.value_or(false); });
}

// System and personal sizes come from different routes but share one reply record. The device name
// is the last path segment and is therefore encoded.
QCoro::Task<CloudOutcome<QList<TemplateSizeModel>>> getTemplateSizeCategory(NetService& net, QString dev,
                                                                            bool isSystem) {
  const QString path = QStringLiteral("/api/templateVip") +
                       (isSystem ? QStringLiteral("/getSizeCategory/") : QStringLiteral("/getPersonalSizeCategory/")) +
                       API::pathSegment(dev);
  CloudOutcome<QString> reply = co_await net.get(path);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return catalogRead<TemplateSizeResponse>(t).data; });
}

QCoro::Task<CloudOutcome<QList<CategoryModel>>> getCategory(NetService& net, QString dev) {
  CloudOutcome<QString> reply =
      co_await net.get(QStringLiteral("/api/templateVip/getCategory/") + API::pathSegment(dev));
  // The "all" entries are added where the reply is read: a reply of many
  // categories is copied once more there, not on the caller's thread.
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    const CategoryModelReq read = categoryModelFromJson(t);
    // A code other than 200 gives a truly empty list, without even the top "all" entry. A 200
    // reply with no categories gives a list of one, so the two cases can be told apart.
    return read.ret == 200 ? categoriesWithAllEntries(read.data) : QList<CategoryModel>{};
  });
}

// Reads the same reply as getCategory, with the same empty list for a code other than 200, but
// adds no "all" entries.
QCoro::Task<CloudOutcome<QList<CategoryModel>>> getDeskTemplateTypeList(NetService& net) {
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/templateVip/getDeskTemplateTypeList"));
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    const CategoryModelReq read = categoryModelFromJson(t);
    return read.ret == 200 ? read.data : QList<CategoryModel>{};
  });
}

QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> getDeviceList(NetService& net) {
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/templateVip/getDeviceList"));
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return catalogRead<PrinterInfoModelReq>(t).data; });
}

// A reply without "data" becomes a failure here, unlike the share codes, where it becomes an empty
// string.
QCoro::Task<CloudOutcome<QString>> getQALink(NetService& net, QString device, QString lang, qint64 type) {
  const Json body{{"device", device.toStdString()}, {"lang", lang.toStdString()}, {"type", type}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getQALink"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    const auto env = responseDecode<QString>(t);
    if (!env.data) throw netenv::DecodeError("\"data\" is missing");
    return *env.data;
  });
}

QCoro::Task<CloudOutcome<QList<Banner>>> getBanner(NetService& net, QString dev, qint64 position) {
  const Json body{{"dev", dev.toStdString()}, {"position", position}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/banner/list"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) { return bannerResponseFromJson(t).data; });
}
}  // namespace NetServiceTemplate

namespace NetServiceUser {
// Printer names may hold spaces or slashes: "M 1/2" is sent as M%201%2F2 and stays one segment.
QCoro::Task<CloudOutcome<QList<LabelTypeModel>>> getTypeList(NetService& net, QString printerName) {
  CloudOutcome<QString> reply =
      co_await net.get(QStringLiteral("/api/label/getTypeList/") + API::pathSegment(printerName));
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return *responseListDecode<LabelTypeModel>(t, catalogConverter<LabelTypeModel>()).data;
  });
}

// Pages hold 40 rows. Leaving typeId unset omits the key, so no type is sent at all.
QCoro::Task<CloudOutcome<QList<LabelModel>>> getLabelList(NetService& net, QString dev, qint64 pageNo,
                                                          std::optional<qint64> typeId) {
  Json body{{"dev", dev.toStdString()}, {"pageNo", pageNo}, {"pageSize", 40}};
  if (typeId) body["typeId"] = *typeId;
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/label/getLabelList"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return responseRowDataDecode<LabelModel>(t, catalogConverter<LabelModel>()).data->rows;
  });
}
}  // namespace NetServiceUser

namespace NetServiceShare {
namespace {
// Both share-code calls decode through here, and their callers must test for an empty code even
// when the outcome is a success.
QString shareCodeOf(const QString& text) {
  llog().d(QStringLiteral("请求链接:") + text);
  return responseDecode<QString>(text).data.value_or(QString());
}
}  // namespace

QCoro::Task<CloudOutcome<TemplateModel>> getShareTemplate(NetService& net, QString code) {
  CloudOutcome<QString> reply =
      co_await net.get(QStringLiteral("/api/share/v2/getShareTemplate/") + API::pathSegment(code));
  if (reply) llog().d(QStringLiteral("请求链接:") + *reply);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return catalogRead<NetTemplateInfoReq>(t).data; });
}

QCoro::Task<CloudOutcome<QString>> getShareCodeByDevId(NetService& net, ShareCodeByDevIdModel model) {
  CloudOutcome<QString> reply =
      co_await net.post(QStringLiteral("/api/share/getShareCodeByDevId"), shareCodeByDevIdToMap(model));
  co_return co_await netRead(std::move(reply), &shareCodeOf);
}

QCoro::Task<CloudOutcome<QString>> getShareCodeById(NetService& net, ShareCodeByIdModel model) {
  // All three keys are sent in any case: an unset dev goes out as an empty string, not as a
  // missing key.
  const Json body{{"templateId", model.templateId.toStdString()},
                  {"dev", model.dev.value_or(QString()).toStdString()},
                  {"devId", model.devId.toStdString()}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/share/v2/getShareCodeById"), body);
  co_return co_await netRead(std::move(reply), &shareCodeOf);
}
}  // namespace NetServiceShare

namespace NetServiceFirmware {
QCoro::Task<CloudOutcome<VersionModel>> verifyForDesk(NetService& net, QString versionName) {
  const Json body{{"versionName", versionName.toStdString()}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/firmware/verifyForDesk"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    // A default record stands for "no data", so callers have to judge the record's content, not
    // just the outcome.
    return responseDecode<VersionModel>(t, catalogConverter<VersionModel>()).data.value_or(VersionModel{});
  });
}
}  // namespace NetServiceFirmware

namespace NetServiceTemplateExcel {
namespace {
// Shared by both uploads, which differ only in route and log prefix. The form comes first, so an
// unreadable file returns before anything is hashed or sent.
QCoro::Task<CloudOutcome<CloudExcelItem>> uploadTo(NetService& net, QString route, QString filePath,
                                                   QString logPrefix) {
  const CloudOutcome<NetBody> form = netFileForm(filePath);
  if (!form) co_return form.failure();
  // The route ends in a slash and the file's MD5 becomes its last segment. The hash opens the file
  // a second time, which leaves the read position of the form's own device at the start.
  CloudOutcome<QString> reply = co_await net.post(route + catalogFileMd5(filePath), *form);
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<CloudExcelItem(const QString&)> decode = [logPrefix](const QString& t) {
    const auto env = responseDecode<CloudExcelItem>(t, catalogConverter<CloudExcelItem>());
    if (!env.data) throw netenv::DecodeError("\"data\" is missing");
    llog().d(logPrefix + env.toString());
    return *env.data;
  };
  // The decoder is a local of this coroutine and so stays alive until the awaited read has
  // finished.
  co_return co_await netReadWith(std::move(reply), decode);
}
}  // namespace

QCoro::Task<CloudOutcome<CloudExcelItem>> uploadExcel(NetService& net, QString filePath) {
  co_return co_await uploadTo(net, QStringLiteral("/api/templateVip/uploadExcel/"), filePath, QString());
}

QCoro::Task<CloudOutcome<CloudExcelItem>> uploadTemplateExcel(NetService& net, QString filePath) {
  co_return co_await uploadTo(net, QStringLiteral("/api/templateVip/uploadTemplateExcel/"), filePath,
                              QStringLiteral("上传 TemplateExcel : "));
}

// The page size is fixed at 999, so a longer list needs further calls with a higher pageNo.
QCoro::Task<CloudOutcome<QList<CloudExcelItem>>> getExcelList(NetService& net, qint64 pageNo) {
  const Json body{{"pageNo", pageNo}, {"pageSize", 999}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getExcelList"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return responseRowDataDecode<CloudExcelItem>(t, catalogConverter<CloudExcelItem>()).data->rows;
  });
}

// Here the page is fixed at 1 and the caller chooses the size, so this gives at most the first
// pageSize entries.
QCoro::Task<CloudOutcome<QList<CloudExcelItem>>> getTemplateExcelList(NetService& net, qint64 pageSize) {
  const Json body{{"pageNo", 1}, {"pageSize", pageSize}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/getTemplateExcelList"), body);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return responseRowDataDecode<CloudExcelItem>(t, catalogConverter<CloudExcelItem>()).data->rows;
  });
}

QCoro::Task<CloudOutcome<qint64>> delExcel(NetService& net, qint64 id) {
  const Json body{{"ids", Json::array({id})}};
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/templateVip/delMyExcel"), body);
  co_return co_await netRead(std::move(reply),
                             [](const QString& t) { return responseDecode<qint64>(t).data.value_or(-1); });
}

// Turns the parser's flat list of columns into sheets in three steps: decode the cells, group the
// columns by sheet, then build one sheet per group. A wrong shape throws out of this function, so
// a direct caller must expect that.
ExcelRibbonModel excelFromParserReply(const QString& filePath, const QString& replyText) {
  ExcelRibbonModel out;
  out.fileName = QFileInfo(filePath).fileName();
  out.filePath = filePath;
  // An empty reply is not an error: the model carries the file's name and path and has no sheets.
  if (replyText.isEmpty()) return out;
  const auto env = responseListDecode<QList<ExcelCellModel>>(replyText, [](const Json& column) {
    if (!column.is_array()) throw netenv::DecodeError("a column is not an array");
    QList<ExcelCellModel> cells;
    for (const Json& cell : column) {
      const ExcelCellModel read = ExcelCellModel::fromJson(cell);
      // The letters are worked out from the index and not read from the reply: index 28 gives
      // "AC".
      cells << read.copyWith({.columnIndexLetter = std::optional<QString>(catalogColumnLetters(read.columnIndex))});
    }
    return cells;
  });
  // The log entry is cut to 2000 characters, as a large sheet would otherwise flood it.
  llog().d(env.toString().left(2000));
  // Grouped by the sheet index of each list's first cell, in order of first
  // appearance.
  QList<qint64> keys;
  // Runs parallel to keys: groups[i] holds the columns of sheet keys[i], so both must grow
  // together. Columns with sheet indexes 2, 1, 2 give keys 2, 1 and groups of two columns and one.
  QList<QList<QList<ExcelCellModel>>> groups;
  for (const auto& column : *env.data) {
    // Only the first cell decides. An empty column, or a first cell without a sheet index, goes to
    // sheet 1.
    const qint64 key = column.isEmpty() ? 1 : column.first().sheetIndex.value_or(1);
    qsizetype at = keys.indexOf(key);
    if (at < 0) {
      keys << key;
      groups.append(QList<QList<ExcelCellModel>>());
      at = keys.size() - 1;
    }
    groups[at] << column;
  }
  for (qsizetype g = 0; g < groups.size(); ++g) {
    ExcelSheetModel sheet;
    // A group is created only when a column is about to join it, so first() has a column to
    // return. That column may itself be empty, which the next line checks.
    const auto& first = groups[g].first();
    const std::optional<QString> name = first.isEmpty() ? std::nullopt : first.first().sheetName;
    // Without a name the sheet is called after its key, so key 1 gives "sheet1".
    sheet.name = name.value_or(QStringLiteral("sheet") + QString::number(keys[g]));
    for (qsizetype i = 0; i < groups[g].size(); ++i) {
      ExcelSheetCellModel cells;
      // Counts the columns within this sheet, not their position in the whole reply.
      cells.index = i;
      // Keeps at most the first 2000 cells of a column; shorter columns stay whole.
      cells.rowDataList = groups[g][i].mid(0, 2000);
      sheet.cells << cells;
    }
    out.sheetModelList << sheet;
  }
  // The sheet that appeared first in the reply gives its name to the model, even if its index is
  // not the lowest.
  if (!out.sheetModelList.isEmpty()) out.sheetName = out.sheetModelList.first().name;
  return out;
}

// The file is sent to the service for parsing and its path is kept for the model. The decoder
// holds its own copy of that path.
QCoro::Task<CloudOutcome<ExcelRibbonModel>> parseXls(NetService& net, QString filePath) {
  const CloudOutcome<NetBody> form = netFileForm(filePath);
  if (!form) co_return form.failure();
  CloudOutcome<QString> reply = co_await net.post(QStringLiteral("/api/template/parseXls"), *form);
  if (reply) llog().d(QStringLiteral("parseXls ") + reply->left(2000));
  // Named: a capturing lambda may not be a temporary of the co_await.
  const std::function<ExcelRibbonModel(const QString&)> decode = [filePath](const QString& t) {
    return excelFromParserReply(filePath, t);
  };
  co_return co_await netReadWith(std::move(reply), decode);
}

QCoro::Task<CloudFileResult> downExcel(NetService& net, CloudExcelItem item, QString accessToken, QString cacheFolder,
                                       QString excelFolder) {
  llog().d(QStringLiteral("[excel] 开始下载完成，  ") + QString::number(item.id));
  // The code goes in front of the original name, so equal names with different codes get separate
  // cache files: code "ab" and "x.xlsx" give "ab-x.xlsx".
  const QString target = netPathInFolder(cacheFolder, item.code + QLatin1Char('-') + item.originalName);
  // Trailing slashes are trimmed because the route starts with one; otherwise the address would
  // contain a double slash.
  QString base = net.baseUrl();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Strict mode makes a malformed address invalid, where the tolerant default would try to repair
  // it. Both variable parts are already percent-encoded.
  const QUrl url(base + QStringLiteral("/api/templateVip/download/") +
                     API::pathSegment(item.fileName.value_or(QString())) + QLatin1Char('/') +
                     API::pathSegment(accessToken),
                 QUrl::StrictMode);
  // Tested before the download is started, so a refused address sends no request and leaves the
  // token unsent.
  if (!netAddressAllowed(url)) co_return platform::failure(CloudFileFailure::addressRefused);
  // The token is in the address: it may not follow a redirect anywhere.
  NetDownloadOptions options;
  options.noRedirect = true;
  QCoro::Task<NetDownloadResult> pending =
      netDownloadFile(url, target, netDownloadLimits(NetDownloadKind::sheet), options);
  const NetDownloadResult got = co_await std::move(pending);
  if (!got) {
    llog().e(QStringLiteral("[excel] download failed: ") + failureText(got.failure()));
    co_return platform::failure(CloudFileFailure::notFetched, {failureText(got.failure())});
  }
  // The download stays in the cache folder even if this copy fails. Callers get the path copyFile
  // returns, not the cache path.
  const FileToolResult<QString> copy = co_await FileToolEX::copyFile(target, excelFolder);
  if (!copy) co_return platform::failure(CloudFileFailure::notCopied, {failureText(copy.failure())});
  llog().d(QStringLiteral("[excel] 文件下载完成，保存路径: ") + *copy);
  co_return *copy;
}
}  // namespace NetServiceTemplateExcel
