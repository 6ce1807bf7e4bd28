#pragma once
// Stored codes of the built-in kinds, known and unknown, as test rows: the
// model's check of an element's codes and the editor's opening of it both
// read them, so both areas test the same table.
#include "app/model/record/record.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kinds.h"

#include <QTest>
#include <string>
#include <vector>

namespace ztest {

struct StoredCodeRow {
  const char* name;
  RibbonType kind;
  const char* field;  // a JSON pointer into the element's data
  qint64 code;
  bool known;
};

inline const std::vector<StoredCodeRow>& storedCodeRows() {
  static const std::vector<StoredCodeRow> rows = {
      {"text alignment right", RibbonType::text, "/textAlignment", value(TextAlignmentType::right), true},
      {"text alignment 3", RibbonType::text, "/textAlignment", 3, false},
      {"serial alignment centre", RibbonType::serial, "/textAlignment", value(TextAlignmentType::center), true},
      {"serial alignment -1", RibbonType::serial, "/textAlignment", -1, false},
      {"barcode ITF-25", RibbonType::barcode, "/encondingType", value(BarcodeEncodingType::itf25), true},
      {"barcode symbology 0", RibbonType::barcode, "/encondingType", 0, false},
      {"barcode symbology 10", RibbonType::barcode, "/encondingType", 10, false},
      {"qr Aztec", RibbonType::qrcode, "/encodingType", value(QrcodeEncodingType::aztec), true},
      {"qr symbology 5", RibbonType::qrcode, "/encodingType", 5, false},
      {"date format 12", RibbonType::time, "/dateFormat", value(DateFormatType::type12), true},
      {"date format 13", RibbonType::time, "/dateFormat", 13, false},
      {"time format zh", RibbonType::time, "/timeFormat", value(TimeFormatType::zh_hms), true},
      {"time format 5", RibbonType::time, "/timeFormat", 5, false},
      {"time alignment 3", RibbonType::time, "/textAlignment", 3, false},
      {"table cell alignment right", RibbonType::table, "/dataArray/0/0/textAlignment", value(TextAlignmentType::right),
       true},
      {"table cell alignment 5", RibbonType::table, "/dataArray/0/0/textAlignment", 5, false},
      {"shape straight line", RibbonType::shape, "/shape", value(ShapeOption::straightLine), true},
      {"shape 7", RibbonType::shape, "/shape", 7, false},
      {"shape -1", RibbonType::shape, "/shape", -1, false},
  };
  return rows;
}

// The rows as QTest data: the kind, the element's data and whether its
// code is known.
inline void storedCodeData() {
  QTest::addColumn<qint64>("kind");
  QTest::addColumn<QString>("data");
  QTest::addColumn<bool>("known");
  for (const StoredCodeRow& row : storedCodeRows()) {
    const RibbonKind* kind = ribbonKinds().find(row.kind);
    QVERIFY2(kind, row.name);
    rec::Json data = rec::parseJson(kind->make().toJson());
    data[rec::Json::json_pointer(row.field)] = row.code;
    QTest::newRow(row.name) << value(row.kind) << QString::fromStdString(data.dump()) << row.known;
  }
}

}  // namespace ztest
