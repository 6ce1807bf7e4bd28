/*
 * Sends one template at a time through uploadTemplateToCloud against a recorded cloud, then checks
 * the result code, the credentials requests, the stored bodies and the posted record. Each upload
 * test builds an UploadParts, writes a template into it and sets the replies that should differ
 * from the usual ones. Only then does it drive the task to its end and read the recorded requests
 * back. Replies have to be set before the run, because the upload makes all its requests inside
 * that one call. The last test uploads nothing and opens the missing-files dialog directly in a
 * layer window.
 */
#include "app/controls/public_dialog.h"
#include "app/pages/library/upload_template.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QRegularExpression>

using namespace libtest;

namespace {
// Compared as a list, so a key that changes its place fails as surely as one added or dropped.
// "isVip" must stay last, since the system record is this list with two keys appended.
const QStringList kRecordKeys{"dev",           "width",      "height",   "paperType",     "name",          "paperCode",
                              "preview",       "ribbonData", "rotation", "cableLength",   "cableRotation", "isCable",
                              "isLengthFixed", "version",    "gap",      "bgColorImgStr", "isVip"};

// Returns only once the task has its result, so the caller can read the recorded requests straight
// away. makeSystem picks the path the record goes to: addSysTmpl when true, myTmpl2 when false.
UploadTemplateModel runUpload(UploadParts& parts, const TemplateModel& t, bool makeSystem = false) {
  return driveTask(uploadTemplateToCloud(parts.ref->services(), t, makeSystem));
}

// A storage address as the upload makes it for a file base name.
bool isStoredAddress(const QString& address, const QString& base) {
  // The base goes into the pattern unescaped, so it has to be a plain name. For "a" the last part
  // of the address must be "a", 40 lowercase hex digits and ".png", and nothing may follow it.
  return QRegularExpression("^https://pics\\..*/tpl/" + base + "[0-9a-f]{40}\\.png$").match(address).hasMatch();
}
}  // namespace

class TemplateUploadTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The dialog test compares whole English sentences, so the catalogue is fixed here.
  TemplateUploadTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // local a.png, text, https picture, local b.png: one credentials request,
  // preview, a and b stored in that order, then the record with its keys
  // exactly, the rewritten pictures last; nothing local changes.
  void uploadSendsTheRecord() {
    UploadParts parts;
    // The two colours give the files different bytes, which lets the body checks below tell a from
    // b and so prove the order.
    const QString a = parts.picture(1, "a.png", Qt::red), b = parts.picture(1, "b.png", Qt::green);
    const QString web = QStringLiteral("https://cdn.example.com/w.png");
    TemplateModel t = parts.localTemplate(
        "Shelf", 1, {imageElement(a, 0), estest::textAt(1, 1, 10, 3, 1), imageElement(web, 2), imageElement(b, 3)});
    const QByteArray previewBefore = estest::readAll(parts.folderOf(t) + "/preview.png");
    // Read back from the box, so that the comparison after the upload sets the stored model
    // against the stored model and not against the local t.
    const TemplateModel stored = parts.boxes.kesto().getTemplateModel(t.localDirectoryName);

    QCOMPARE(runUpload(parts, t).ret, UploadTemplateRet::success);
    // One set of credentials serves all three stored files.
    QCOMPARE(parts.credentialRequests(), 1);
    const auto puts = parts.puts();
    // Preview, a and b make three. The https picture is already on the web and is not stored
    // again.
    QCOMPARE(puts.size(), 3);
    QCOMPARE(puts[0].body, previewBefore);
    QCOMPARE(puts[1].body, estest::readAll(a));
    QCOMPARE(puts[2].body, estest::readAll(b));
    const auto records = parts.cloud.requestsTo("POST", "/api/templateVip/myTmpl2");
    QCOMPARE(records.size(), 1);
    const OJson body = records[0].jsonBody();
    QCOMPARE(jsonKeys(body), kRecordKeys);
    QVERIFY(isStoredAddress(QString::fromStdString(body["preview"].get<std::string>()), "preview"));
    // The elements went in as a, text, web, b and come out as text, web, a, b: the untouched ones
    // keep their order and the rewritten ones follow. The text element shows up as "type1".
    const QStringList sources = elementSources(QString::fromStdString(body["ribbonData"].get<std::string>()));
    QCOMPARE(sources.size(), 4);
    QCOMPARE(sources[0], QString("type1"));
    QCOMPARE(sources[1], web);
    QVERIFY2(isStoredAddress(sources[2], "a"), qPrintable(sources[2]));
    QVERIFY2(isStoredAddress(sources[3], "b"), qPrintable(sources[3]));
    QCOMPARE(QString::fromStdString(body["dev"].get<std::string>()), QString("P1"));
    QCOMPARE(QString::fromStdString(body["name"].get<std::string>()), QString("Shelf"));
    // Nothing local changed, and nothing secret reached the record.
    QCOMPARE(parts.boxes.kesto().getTemplateModel(t.localDirectoryName), stored);
    QCOMPARE(estest::readAll(parts.folderOf(t) + "/preview.png"), previewBefore);
    QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
    QVERIFY(!records[0].body.contains("SECRET-x") && !records[0].body.contains("STOKEN-y"));
  }

  // Every way the upload stops, and what left the computer by then.
  void uploadStops_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("credentials");
    // Counts the store requests that were sent, whatever the reply to them was.
    QTest::addColumn<int>("stored");
    // The four noimage rows expect no request at all: the local pictures are checked before
    // credentials are asked for.
    QTest::newRow("no preview") << "noPreview" << int(UploadTemplateRet::noimage) << 0 << 0;
    QTest::newRow("picture missing") << "pictureMissing" << int(UploadTemplateRet::noimage) << 0 << 0;
    QTest::newRow("picture outside the folders") << "pictureOutside" << int(UploadTemplateRet::noimage) << 0 << 0;
    QTest::newRow("capital HTTP is a local path") << "capitalHttp" << int(UploadTemplateRet::noimage) << 0 << 0;
    QTest::newRow("no credentials") << "noCredentials" << int(UploadTemplateRet::failed) << 1 << 0;
    // The refused preview still counts as one store request, and the upload stops there.
    QTest::newRow("store refuses: no empty address sent") << "storeRefuses" << int(UploadTemplateRet::failed) << 1 << 1;
    // The preview is already stored when the spreadsheet turns out to be absent, and the result is
    // failed, not noimage.
    QTest::newRow("spreadsheet missing") << "sheetMissing" << int(UploadTemplateRet::failed) << 1 << 1;
    QTest::newRow("background outside the folders") << "backgroundOutside" << int(UploadTemplateRet::failed) << 1 << 1;
    QTest::newRow("record refused") << "recordRefused" << int(UploadTemplateRet::failed) << 1 << 1;
  }
  void uploadStops() {
    QFETCH(QString, kind);
    QFETCH(int, ret);
    QFETCH(int, credentials);
    QFETCH(int, stored);
    UploadParts parts;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("key.png");
    // The file really exists, so a refusal can only come from where it lies and not from its
    // absence.
    QVERIFY(writeFile(outside, "secret key bytes"));
    // The text element alone uploads without trouble, so each kind adds just the one thing that
    // should stop it.
    QList<EditRibbonBaseModel> wrappers{estest::textAt(1, 1, 10, 3, 0)};
    // Making here.png yields a real picture folder, and only the file name is then swapped for one
    // that was never written.
    if (kind == "pictureMissing")
      wrappers << imageElement(QFileInfo(parts.picture(2, "here.png")).path() + "/gone.png", 1);
    if (kind == "pictureOutside") wrappers << imageElement(outside, 1);
    if (kind == "capitalHttp") wrappers << imageElement("HTTPS://cdn.example.com/w.png", 1);
    if (kind == "sheetMissing") wrappers << excelElement("nowhere.xlsx");
    TemplateModel t = parts.localTemplate("Box", 2, wrappers, kind != "noPreview");
    // Set after the template was stored, so only the model handed to the upload carries this path.
    if (kind == "backgroundOutside") t.bgColorImgStr = outside;
    if (kind == "noCredentials") parts.cloud.on("GET", "/api/share/getAliSTS", CloudReply::withStatus(500));
    // The store addresses are made up during the upload and cannot be registered ahead, so the
    // catch-all reply is what answers them.
    if (kind == "storeRefuses")
      parts.cloud.onAnyOther([](const ztest::RecordedRequest&) { return CloudReply::withStatus(403); });
    if (kind == "recordRefused") parts.cloud.on("POST", "/api/templateVip/myTmpl2", CloudReply::envelope(500, "no"));

    const UploadTemplateModel result = runUpload(parts, t);
    QCOMPARE(int(result.ret), ret);
    // The name comes back only with noimage, where the missing-files dialog has to show it. A
    // plain failure carries none.
    QCOMPARE(result.name, ret == int(UploadTemplateRet::noimage) ? std::optional<QString>("Box") : std::nullopt);
    QCOMPARE(parts.credentialRequests(), credentials);
    QCOMPARE(parts.puts().size(), stored);
    for (const auto& put : parts.puts()) QVERIFY(!put.body.contains("secret key bytes"));
    const qsizetype records = parts.cloud.requestsTo("POST", "/api/templateVip/myTmpl2").size();
    // Only the refused record gets as far as the POST. Every other kind has to stop before it.
    QCOMPARE(records, kind == "recordRefused" ? 1 : 0);
  }

  // Designer mode: the two keys after "isVip", to the system path; empty
  // choices go as they are.
  void systemTemplateRecord_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<qint64>>("types");
    // The expected end of the raw body, closing brace included, so that key order, spacing and
    // number form are checked too.
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("chosen") << "zh-Hans" << QList<qint64>{7, 3}
                            << QByteArray(R"("language":"zh-Hans","templateType":[7,3]})");
    QTest::newRow("nothing chosen") << "" << QList<qint64>{} << QByteArray(R"("language":"","templateType":[]})");
  }
  void systemTemplateRecord() {
    QFETCH(QString, language);
    QFETCH(QList<qint64>, types);
    QFETCH(QByteArray, tail);
    UploadParts parts(true, true);
    TemplateModel t = parts.localTemplate("Sys", 3, {estest::textAt(1, 1, 10, 3, 0)});
    // These two are set on the model passed to the upload and are not written back to the box.
    t.language = language;
    t.templateType = types;
    QCOMPARE(runUpload(parts, t, true).ret, UploadTemplateRet::success);
    QCOMPARE(parts.cloud.requestsTo("POST", "/api/templateVip/myTmpl2").size(), 0);
    const auto records = parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl");
    QCOMPARE(records.size(), 1);
    const QStringList systemKeys = kRecordKeys + QStringList({"language", "templateType"});
    QCOMPARE(jsonKeys(records[0].jsonBody()), systemKeys);
    // The raw bytes are compared because parsing would hide the form. With nothing chosen, the
    // body must end with an empty string and an empty array, not with null or absent keys.
    QVERIFY2(records[0].body.endsWith(QByteArray(R"("isVip":0,)") + tail), records[0].body.constData());
  }

  // The missing-files dialog: the name and the message with nothing
  // between; Edit and Delete close it before their action.
  void missingFilesDialog() {
    ztest::LayerWindow window;
    QStringList done;
    // The delete action notes how many dialogs are open at the moment it runs. The "0" expected at
    // the end therefore proves that the dialog had closed before its action started.
    auto* dialog = showUploadFileFailedDialog(
        [&] { done << "delete" << QString::number(window.layer->openTags(LayerEntryKind::dialog).size()); },
        [&] { done << "edit"; }, "Box", {UploadTemplateRet::noimage, QStringLiteral("Box")});
    QVERIFY(window.waitSettled());
    auto* text = dialog->findChild<TextLocalize*>("libraryDialogText");
    QVERIFY(text);
    QCOMPARE(text->shownText(),
             QString("BoxThe file resource is missing, you can try to edit and repair or delete it directly"));
    auto* frame = qobject_cast<PublicDialogWidget*>(dialog);
    QVERIFY(frame);
    QCOMPARE(frame->titleView()->shownText(), QString("Upload failed"));
    auto* remove = dialog->findChild<QWidget*>("templateCellMenuType_delete");
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    QCOMPARE(done, QStringList({"delete", "0"}));
  }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class.
ZANTRO_TEST(TemplateUploadTest)
#include "test_upload.moc"
