// Reader cases: each row edits the written text of a new record of one kind
// and reads it back. A row expects a piece of the re-written text, a key that
// must not come back, or a failure whose message names the key.
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>

class RecordReaderTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected pieces keep the character that follows the value, a comma or a closing brace.
  // Without it a search for "textAlignment":1 would also find "textAlignment":1.9, and
  // "rotation":90 would also find 90.0, so the number kind would go unchecked. A closing brace
  // also pins the key as the last one written in its object.
  void cases_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expect");  // "has:…", "absent:…" or "error:…"

    // The values must be streamed in the order of the addColumn calls above, because Qt Test
    // matches them by position. All five columns are QString, so a swapped pair would not be
    // caught by type.
    auto row = [](const char* name, const char* kind, const char* edit, const char* key, const char* raw,
                  const char* expect) {
      QTest::newRow(name) << QString(kind) << QString(edit) << QString(key) << QString::fromUtf8(raw)
                          << QString::fromUtf8(expect);
    };
    // numbers keep their kind, whatever the stored text had
    row("integer for a double", "template", "set", "width", "40", "has:\"width\":40.0,");
    // The target field decides the written form: 90.0 read into an integer field comes back as 90,
    // just as 40 read into a double field comes back as 40.0.
    row("real for an integer", "template", "set", "rotation", "90.0", "has:\"rotation\":90,");
    row("fraction truncated", "text", "set", "textAlignment", "1.9", "has:\"textAlignment\":1,");
    // Truncation drops the fraction and does not round down: -7.9 becomes -7, where a floor would
    // give -8. The list row below applies the same rule to each entry, so -2.2 becomes -2.
    row("negative fraction toward zero", "text", "set", "textAlignment", "-7.9", "has:\"textAlignment\":-7,");
    row("barcode symbology truncated", "barcode", "set", "encondingType", "6.7", "has:\"encondingType\":6,");
    row("integer list truncated", "template", "set", "templateType", "[1.7,-2.2,3]", "has:\"templateType\":[1,-2,3]");
    // 1e300 is far outside a signed 64-bit integer, and converting such a double directly is
    // undefined in C++. The reader has to test the range first and yield the largest value,
    // 9223372036854775807.
    row("huge real clamps", "template", "set", "updateTimeStamp", "1e300",
        "has:\"updateTimeStamp\":9223372036854775807,");
    // 18446744073709551615 is the largest unsigned 64-bit value. Reinterpreted as signed it would
    // turn into -1, so this row tells clamping apart from wrapping.
    row("huge integer clamps", "text", "set", "textDir", "18446744073709551615",
        "has:\"textDir\":9223372036854775807,");
    // Small doubles are written in the shortest exponent form, 1e-7, with no zero padding as in
    // 1e-07.
    row("tiny real", "text", "set", "x", "0.0000001", "has:\"x\":1e-7,");
    // missing optional keys take their defaults
    row("text without fontSize", "text", "remove", "fontSize", "", "has:\"fontSize\":3.0,");
    row("text without height", "text", "remove", "height", "", "has:\"height\":2.9,");
    // For an optional key null counts as missing, so content falls back to its default. A required
    // key set to null fails instead, as the width row further down shows.
    row("null takes the default", "text", "set", "content", "null", "has:\"content\":\"\",");
    row("template without paperCode", "template", "remove", "paperCode", "", "has:\"paperCode\":\"\",");
    row("template without bg", "template", "remove", "bg", "", "has:\"bg\":[],");
    row("template without isFixed", "template", "remove", "isFixed", "", "has:\"isFixed\":false,");
    row("template without language", "template", "remove", "language", "", "has:\"language\":\"\"}");
    // Defaults belong to the record kind, not to the key name: a missing fontSize gives 2.4 for a
    // barcode, 3.0 for a text and 0.0 for a serial or a time.
    row("barcode without style", "barcode", "remove", "style", "", "has:\"style\":2,");
    row("barcode without fontSize", "barcode", "remove", "fontSize", "", "has:\"fontSize\":2.4,");
    row("barcode without wordSpacing", "barcode", "remove", "wordSpacing", "", "has:\"wordSpacing\":0,");
    row("qr without isLock", "qr", "remove", "isLock", "", "has:\"isLock\":false,");
    row("wrapper without isVip", "wrapper", "remove", "isVip", "", "has:\"isVip\":0}");
    row("serial without fontSize", "serial", "remove", "fontSize", "", "has:\"fontSize\":0.0}");
    row("time without fontSize", "time", "remove", "fontSize", "", "has:\"fontSize\":0.0,");
    // keys the record does not know, and local keys, are not written again
    row("unknown key dropped", "template", "set", "somethingElse", "{\"a\":1}", "absent:somethingElse");
    row("local template key not written", "template", "set", "localUUID", "\"abc\"", "absent:localUUID");
    // The key is searched with its quotes, so only a key spelled exactly tag counts. The
    // neighbouring rows search the bare name, which also rules out the name as part of a longer
    // key or of a value.
    row("wrapper tag not written", "wrapper", "set", "tag", "7", "absent:\"tag\"");
    row("text isVip not written", "text", "set", "isVip", "1", "absent:isVip");
    row("serial index not written", "serial", "set", "index", "3", "absent:index");
    // a failure fails the whole record
    row("template without gap", "template", "remove", "gap", "", "error:\"gap\"");
    row("template without ribbonData", "template", "remove", "ribbonData", "", "error:\"ribbonData\"");
    row("required key null", "template", "set", "width", "null", "error:\"width\"");
    row("paperType as text", "template", "set", "paperType", "\"1\"", "error:\"paperType\"");
    row("bg holding a number", "template", "set", "bg", "[\"a\",1]", "error:\"bg\"");
    // Values are not converted between JSON types. The text "false" is refused for a flag, and the
    // text "1" is refused for a number, although a real number is accepted for an integer.
    row("isFixed as text", "template", "set", "isFixed", "\"false\"", "error:\"isFixed\"");
    // Barcodes store encondingType while 2-D codes store encodingType, and neither kind accepts
    // the other's spelling. The message names the spelling the record wanted, not the one it
    // found. Unifying the two names would make stored records unreadable.
    row("barcode spelling encodingType", "barcode", "rename", "encondingType", "encodingType",
        "error:\"encondingType\"");
    row("qr spelling encondingType", "qr", "rename", "encodingType", "encondingType", "error:\"encodingType\"");
    row("text content as number", "text", "set", "content", "5", "error:\"content\"");
    row("text isBold as text", "text", "set", "isBold", "\"true\"", "error:\"isBold\"");
    row("text alignment as text", "text", "set", "textAlignment", "\"1\"", "error:\"textAlignment\"");
    row("serial without y", "serial", "remove", "y", "", "error:\"y\"");
    row("serial startValue as number", "serial", "set", "startValue", "1", "error:\"startValue\"");
    row("time without height", "time", "remove", "height", "", "error:\"height\"");
    row("barcode without content", "barcode", "remove", "content", "", "error:\"content\"");
    row("qr content as array", "qr", "set", "content", "[]", "error:\"content\"");
    row("wrapper data as object", "wrapper", "set", "data", "{}", "error:\"data\"");
    row("wrapper without type", "wrapper", "remove", "type", "", "error:\"type\"");
    row("wrapper position as text", "wrapper", "set", "position", "\"0\"", "error:\"position\"");
    // pictures, shapes, lines, tables, the spreadsheet element
    row("image without imageDanceNum", "image", "remove", "imageDanceNum", "", "has:\"imageDanceNum\":127,");
    row("image without imageStyle", "image", "remove", "imageStyle", "", "has:\"imageStyle\":1}");
    // The same key can be required in one kind and optional in another: brightness must be present
    // for an image, but a resource without it gets 0. lineGap differs in the same way between a
    // line and a shape.
    row("image without brightness", "image", "remove", "brightness", "", "error:\"brightness\"");
    row("image without imageMode", "image", "remove", "imageMode", "", "error:\"imageMode\"");
    row("resource without brightness", "resource", "remove", "brightness", "", "has:\"brightness\":0,");
    row("resource without imageSrc", "resource", "remove", "imageSrc", "", "error:\"imageSrc\"");
    // The expected piece spans two keys, so besides the default it checks that isMirror is written
    // directly after contrast.
    row("frame without isMirror", "frame", "remove", "isMirror", "", "has:\"contrast\":0,\"isMirror\":false,");
    row("frame without imageBlackNum", "frame", "remove", "imageBlackNum", "", "has:\"imageBlackNum\":0,");
    row("frame without contrast", "frame", "remove", "contrast", "", "error:\"contrast\"");
    row("shape given 3.9", "shape", "set", "shape", "3.9", "has:\"shape\":3,");
    row("shape without lineGap", "shape", "remove", "lineGap", "", "has:\"lineGap\":0.0,");
    row("shape without shape", "shape", "remove", "shape", "", "error:\"shape\"");
    row("line without lineGap", "line", "remove", "lineGap", "", "error:\"lineGap\"");
    row("line without lineThickness", "line", "remove", "lineThickness", "", "error:\"lineThickness\"");
    row("line without isFilled", "line", "remove", "isFilled", "", "has:\"isFilled\":false,");
    row("table without dataArray", "table", "remove", "dataArray", "", "error:\"dataArray\"");
    row("table with no rows", "table", "set", "dataArray", "[]", "has:\"dataArray\":[],");
    // A fault in the shape of the nesting is reported under dataArray: here the row is an object,
    // below the cell is a number. Once a cell is an object, a fault inside it names the inner key,
    // as isBold does.
    row("table row not an array", "table", "set", "dataArray", "[{}]", "error:\"dataArray\"");
    row("table cell not an object", "table", "set", "dataArray", "[[1]]", "error:\"dataArray\"");
    row("table cell of the wrong kind", "table", "set", "dataArray", "[[{\"isBold\":1}]]", "error:\"isBold\"");
    // A cell has no required key, so an empty object is filled completely from defaults. The
    // expected text fixes the order in which the cell's keys are written, with mergeText as null
    // and joinModel_position as an empty list.
    row("table empty cell", "table", "set", "dataArray", "[[{}]]",
        "has:\"dataArray\":[[{\"content\":\"\",\"contentW\":15.0,\"contentH\":5.0,\"antiWhite\":false,"
        "\"textAlignment\":1,\"isBold\":false,\"isUnderline\":false,\"font\":\"\",\"fontSize\":3.0,"
        "\"isStrikethrough\":false,\"wordSpacing\":0.0,\"lineSpacing\":1.0,\"isObliqueness\":false,"
        "\"mergeText\":null,\"joinModel_position\":[]}]]");
    // The merge text fills its gaps with cell defaults too: only content is given, and contentW
    // still comes out as 15.0.
    row("table merge text with content only", "table", "set", "dataArray", "[[{\"mergeText\":{\"content\":\"m\"}}]]",
        "has:\"mergeText\":{\"content\":\"m\",\"contentW\":15.0,");
    row("table merge text not an object", "table", "set", "dataArray", "[[{\"mergeText\":\"m\"}]]",
        "error:\"mergeText\"");
    row("table join positions truncated", "table", "set", "dataArray", "[[{\"joinModel_position\":[[0,1.9]]}]]",
        "has:\"joinModel_position\":[[0,1]]");
    row("table join positions not numbers", "table", "set", "dataArray", "[[{\"joinModel_position\":[[\"0\",1]]}]]",
        "error:\"joinModel_position\"");
    row("table selectList read, not written", "table", "set", "selectList", "[[0,1]]", "absent:selectList");
    // Although selectList is never written back, it is still read and checked, so a value of the
    // wrong shape fails the whole table.
    row("table selectList of the wrong kind", "table", "set", "selectList", "[0]", "error:\"selectList\"");
    row("table without boardW", "table", "remove", "boardW", "", "has:\"boardW\":0.4}");
    row("excel without firstRowSelected", "excel", "remove", "firstRowSelected", "", "has:\"firstRowSelected\":true,");
    row("excel rows truncated", "excel", "set", "seletedIndexs", "[1,2.0,3.7]", "has:\"seletedIndexs\":[1,2,3],");
    row("excel runtime keys not written", "excel", "set", "filePath", "\"/tmp/a.xlsx\"", "absent:filePath");
    row("excel fileName as number", "excel", "set", "fileName", "1", "error:\"fileName\"");
    row("excel flag as text", "excel", "set", "firstRowSelected", "\"true\"", "error:\"firstRowSelected\"");
    row("excel rows not a list", "excel", "set", "seletedIndexs", "1", "error:\"seletedIndexs\"");
    // The message names the key inside the nested sheet, not sheetModelList. The next row goes two
    // levels deeper, through cells and rowDataList, and expects value.
    row("excel sheet of the wrong kind", "excel", "set", "sheetModelList", "[{\"name\":1}]", "error:\"name\"");
    row("excel cell of the wrong kind", "excel", "set", "sheetModelList",
        "[{\"cells\":[{\"rowDataList\":[{\"value\":2}]}]}]", "error:\"value\"");
  }
  // Each prefix of expect selects one check, and the mid() offsets are the prefix lengths: 6 for
  // error:, 4 for has: and 7 for absent:. The final else takes whatever is not one of the first
  // two, so a new prefix needs its own branch before it.
  void cases() {
    QFETCH(QString, kind);
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(QString, raw);
    QFETCH(QString, expect);
    const QString input = modeltest::editJson(modeltest::baseText(kind), edit, key, raw);
    const auto& rewrite = modeltest::rewriters().at(kind);
    if (expect.startsWith("error:")) {
      try {
        // QFAIL returns from the slot, so a record that reads without error ends the test here.
        // Only rec::ReadError is caught; another exception type would escape and not pass as the
        // expected failure.
        const QString out = rewrite(input);
        QFAIL(qPrintable("read without error: " + out));
      } catch (const rec::ReadError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(expect.mid(6)), e.what());
      }
      return;
    }
    const QString out = rewrite(input);
    if (expect.startsWith("has:"))
      QVERIFY2(out.contains(expect.mid(4)), qPrintable(out));
    else
      QVERIFY2(!out.contains(expect.mid(7)), qPrintable(out));
  }

  // The text conversions refuse what is not one JSON object.
  void notAnObject_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    // The rows are built from the rewriters themselves, so a kind added there is covered here
    // without a new line.
    for (const auto& [kind, rewrite] : modeltest::rewriters()) {
      Q_UNUSED(rewrite);
      QTest::newRow(qPrintable(kind + " array")) << kind << "[]";
      QTest::newRow(qPrintable(kind + " string")) << kind << "\"x\"";
      QTest::newRow(qPrintable(kind + " not JSON")) << kind << "{\"x\":";
      // A complete object followed by more text must be refused, which means the reader has to
      // look past the closing brace.
      QTest::newRow(qPrintable(kind + " trailing text")) << kind << "{} x";
      QTest::newRow(qPrintable(kind + " empty")) << kind << "";
    }
  }
  void notAnObject() {
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, modeltest::rewriters().at(kind)(input));
  }

  // The brackets balance, so nothing but the depth and the type of content can be objected to. The
  // refusal has to arrive as a ReadError; a reader that recursed once per bracket could exhaust
  // the stack before it reported anything.
  void deepNestingRefused() {
    const QString deep = "{\"content\":" + QString(100000, '[') + QString(100000, ']') + "}";
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, textRibbonModelFromJson(deep));
    // a bracket inside a string does not count
    const QString inString = "{\"content\":\"" + QString(1000, '[') + "\"}";
    QCOMPARE(textRibbonModelFromJson(inString).content, QString(1000, '['));
  }

  // Blanks, tabs and line breaks between tokens are ignored, while the blank inside "a b" belongs
  // to the value and has to survive in both texts.
  void spacingDoesNotMatter() {
    const TextRibbonModel a = textRibbonModelFromJson(R"({"x":1,"content":"a b"})");
    const TextRibbonModel b = textRibbonModelFromJson(" {\n \"x\" : 1 ,\t\"content\" : \"a b\" } ");
    QVERIFY(a == b);
  }

  // The reader builds the tree the library's own reader builds, key order
  // and duplicate keys included (the later value, in the earlier key's
  // place), also past the size where objects get their index.
  void sameTreeAsTheLibraryReader_data() {
    QTest::addColumn<QByteArray>("text");
    // The expected result is {"a":3,"b":2}: a keeps its first place and takes its last value.
    QTest::newRow("duplicate") << QByteArray(R"({"a":1,"b":2,"a":3})");
    // The repeated key also changes type, so the array must replace the object whole; nothing of
    // {"x":1} may be merged into it.
    QTest::newRow("duplicate object by array") << QByteArray(R"({"a":{"x":1},"b":0,"a":[2,{"y":3}]})");
    QTest::newRow("nested duplicates") << QByteArray(R"([{"k":1,"k":{"k":2,"k":3}},{"z":1,"a":2}])");
    QTest::newRow("order kept") << QByteArray(R"({"z":1,"y":2,"x":3,"w":{"b":1,"a":2}})");
    // The second number only fits an unsigned 64-bit integer, and 50.0 has to stay a real number.
    // Either slip would show in the compared text.
    QTest::newRow("numbers") << QByteArray(R"({"i":-7,"u":18446744073709551615,"f":0.1,"e":1e300,"w":50.0})");
    QTest::newRow("texts") << QByteArray(R"({"\u00e4":"\ud83d\ude00","":"","q":"\"\\"})");
    QByteArray wide = "{";
    // Forty entries use only 23 names, so k0 to k16 come twice and end with the values 23 to 39,
    // while k17 to k22 keep 17 to 22. The nested object then repeats a key of its own, which must
    // not be mixed up with the outer k1.
    for (int i = 0; i < 40; ++i) wide += "\"k" + QByteArray::number(i % 23) + "\":" + QByteArray::number(i) + ",";
    wide += "\"last\":{\"k1\":0,\"k1\":1}}";
    QTest::newRow("wide with duplicates past the index") << wide;
    // Repeats of keys from every part of an object whose index has grown
    // many times over.
    QByteArray grown = "{";
    for (int i = 0; i < 3000; ++i) grown += "\"g" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
    // Every seventh key from g0 to g2996 is repeated with a negated value, so g7 ends as -7 in its
    // old place. The last key, g2999, is not among those and gets an array when the object is
    // closed.
    for (int i = 0; i < 3000; i += 7) grown += "\"g" + QByteArray::number(i) + "\":-" + QByteArray::number(i) + ",";
    grown += "\"g2999\":[]}";
    QTest::newRow("duplicates after the index grew") << grown;
  }
  // The trees are compared through their dumped text, which exposes key order and the difference
  // between 1 and 1.0.
  void sameTreeAsTheLibraryReader() {
    QFETCH(QByteArray, text);
    const rec::Json ours = rec::parseJson(text.toStdString());
    const rec::Json library = rec::Json::parse(text.toStdString());
    QCOMPARE(QString::fromStdString(ours.dump()), QString::fromStdString(library.dump()));
  }

  // A reply-sized object of 200,000 keys keeps its order and its keys.
  void wideObjectKeepsItsOrder() {
    std::string text = "{";
    // The keys run downwards from k199999 to k0, so a store that sorted its keys would put a
    // different one first and fail the begin() check below. The entry for 0 closes the object
    // instead of adding a comma.
    for (int i = 199999; i >= 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + (i ? "," : "}");
    const rec::Json json = rec::parseJson(text);
    QCOMPARE(json.size(), size_t(200000));
    QCOMPARE(QString::fromStdString(json.begin().key()), QStringLiteral("k199999"));
    QCOMPARE(json.at("k0").get<int>(), 0);
    QVERIFY(rec::equal(json, rec::parseJson(text)));
  }
};

ZANTRO_TEST(RecordReaderTest)
#include "test_record_reader.moc"
