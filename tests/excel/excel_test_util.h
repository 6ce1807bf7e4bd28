#pragma once
// Helpers of the spreadsheet tests: files, digests, workbooks, and cloud
// stand-ins (one records what reaches the xls parser, one scripts the list
// and the download).
#include "app/pages/edit/excel/excel_cloud.h"
#include "support/xlsx_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace exceltest {

inline QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  return path;
}

inline QString md5Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

inline ztest::XlsxBookXml twoSheets() {
  ztest::XlsxBookXml book;
  book.sheets = {
      {QStringLiteral("Empty"), ""},
      {QStringLiteral("Data"), "<row><c t=\"inlineStr\"><is><t>Name</t></is></c></row><row><c><v>7</v></c></row>"}};
  return book;
}

// Records what reaches the xls parser.
class RecordingCloud final : public ExcelCloudService {
 public:
  QStringList parsed;
  QList<ExcelSheetModel> sheets;
  QCoro::Task<QList<ExcelSheetModel>> parseXls(QString path) override {
    parsed << path;
    QList<ExcelSheetModel> copy = sheets;
    co_return copy;
  }
  QCoro::Task<QList<CloudExcelItem>> getExcelList(qint64, QString) override { co_return {}; }
  QCoro::Task<CloudFileResult> downExcel(CloudExcelItem, QString) override { co_return QString(); }
  QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(QString) override { co_return std::nullopt; }
  QCoro::Task<qint64> delExcel(qint64) override { co_return -1; }
};

// A cloud whose list and download are scripted; a download may fail.
class ScriptedCloud final : public ExcelCloudService {
 public:
  QList<CloudExcelItem> list;
  std::optional<QString> download;  // none: the download fails
  int downloads = 0;
  bool listThrows = false;  // a programming error below the list
  QCoro::Task<QList<ExcelSheetModel>> parseXls(QString) override { co_return {}; }
  QCoro::Task<QList<CloudExcelItem>> getExcelList(qint64, QString) override {
    if (listThrows) throw std::logic_error("the list broke");
    QList<CloudExcelItem> copy = list;
    co_return copy;
  }
  QCoro::Task<CloudFileResult> downExcel(CloudExcelItem, QString) override {
    ++downloads;
    if (!download) co_return platform::failure(CloudFileFailure::notFetched, {QStringLiteral("refused")});
    QString path = *download;
    co_return path;
  }
  QCoro::Task<std::optional<CloudExcelItem>> uploadExcel(QString) override { co_return std::nullopt; }
  QCoro::Task<qint64> delExcel(qint64) override { co_return -1; }
};

// A ribbonData array holding one spreadsheet element bound to `fileName`.
inline QString excelElementData(const QString& fileName) {
  ExcelRibbonModel binding;
  binding.fileName = fileName;
  const QString data = excelRibbonModelToJson(binding);
  nlohmann::ordered_json wrapper{{"data", data.toStdString()}, {"position", 0}, {"type", 13}};
  return QString::fromStdString(nlohmann::ordered_json::array({wrapper}).dump());
}

}  // namespace exceltest
