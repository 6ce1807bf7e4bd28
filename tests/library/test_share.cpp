/*
 * Runs template sharing both ways against a scripted cloud: sending a template out, finding a code
 * in pasted text, and taking a received template in. Apart from the pasted text check, a test
 * builds an UploadParts, registers replies on its cloud, drives the asynchronous task to its end,
 * and then checks the result together with the requests the cloud recorded. The replies have to be
 * registered before the task that asks for them is driven. Tests that open dialogs, pages or menus
 * also create a layer window beforehand.
 */
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_editing_controller.h"
#include "app/pages/library/share_page.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cell.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>

using namespace libtest;

namespace {

// Compared as a list with the keys of the sent body, so a key that is added, missing or moved
// fails the test.
const QStringList kWholeKeys{"accessKeyId", "cableLength", "cableRotation", "dev",     "devId",     "gap",
                             "height",      "isCable",     "isLengthFixed", "name",    "paperCode", "paperType",
                             "preview",     "ribbonData",  "rotation",      "version", "width",     "isVip"};

// Drives the share task to its end and gives its text, which is empty when nothing could be
// shared.
QString shareOf(UploadParts& parts, const TemplateModel& t) {
  return driveTask(shareTemplate(parts.ref->services(), t));
}

// A reply template as the service sends one (with a folder name of its own
// that must not survive).
OJson sharedReply(const QString& name) {
  TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
  t.name = name;
  t.preview = "https://cdn.example.com/p.png";
  // The id that the menu's Edit must keep and a plain click must turn into 0 in
  // receivedTemplateOpens.
  t.id = 55;
  OJson j = t.toJson();
  // These two values are set on the JSON after the model is written out. The import test expects
  // the folder name to be dropped and the UUID to be replaced by the share code.
  j["localDirectoryName"] = "../../escape";
  j["localUUID"] = "from-outside";
  return j;
}

// Saves a picture of the widget only when the environment variable is set and not empty; otherwise
// it does nothing, so ordinary runs write no files here.
void shareShot(QWidget* w, const QString& name) {
  if (qEnvironmentVariableIsEmpty("ZANTRO_SHOTS")) return;
  const QString dir = QStringLiteral("/work/shots/lib2");
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

}  // namespace

class TemplateShareTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The English catalog is needed because the tests compare shown texts such as "Share Template"
  // and "Go to Paste" literally.
  TemplateShareTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // A local template: preview and its local picture stored, the https one
  // left; the request body in the service's key order, isLengthFixed from
  // isFixed, version 6, the credentials' device id and key id.
  void localTemplateIsSentWhole() {
    UploadParts parts;
    parts.cloud.on("POST", "/api/share/getShareCodeByDevId", CloudReply::envelope(200, "", OJson("take ✪K1✪")));
    const QString a = parts.picture(1, "a.png");
    TemplateModel t = parts.localTemplate(
        "Mine", 1,
        {imageElement(a, 0), imageElement("https://cdn.example.com/w.png", 1), estest::textAt(1, 1, 9, 3, 2)});
    // The two fields disagree on purpose: the 0 expected in the body can only come from isFixed,
    // since copying isLengthFixed would give 1.
    t.isFixed = false;
    t.isLengthFixed = 1;
    QCOMPARE(shareOf(parts, t), QString::fromUtf8("take ✪K1✪"));
    // One upload is the preview and the other a.png, in that order, so the second must hold the
    // file's exact bytes. The https picture adds none.
    QCOMPARE(parts.puts().size(), 2);
    QCOMPARE(parts.puts()[1].body, estest::readAll(a));
    const auto sent = parts.cloud.requestsTo("POST", "/api/share/getShareCodeByDevId");
    QCOMPARE(sent.size(), 1);
    const OJson body = sent[0].jsonBody();
    QCOMPARE(jsonKeys(body), kWholeKeys);
    QCOMPARE(body["isLengthFixed"].get<int>(), 0);
    QCOMPARE(body["version"].get<int>(), 6);
    QCOMPARE(body["accessKeyId"].get<std::string>(), std::string("KEYID"));
    QCOMPARE(body["dev"].get<std::string>(), std::string("P1"));
    const auto asked = parts.cloud.requestsTo("GET", "/api/share/getAliSTS");
    QCOMPARE(asked.size(), 1);
    // The query is walked as pairs, and the id stays empty if the credentials request did not
    // carry one. The share body must repeat the id that the credentials were asked with.
    QString devId;
    for (const auto& [k, v] : asked[0].query)
      if (k == "devId") devId = v;
    QCOMPARE(QString::fromStdString(body["devId"].get<std::string>()), devId);
    // The ribbon data travels as a string inside the body, so it is taken out as text and read on
    // its own.
    const QStringList sources = elementSources(QString::fromStdString(body["ribbonData"].get<std::string>()));
    QCOMPARE(sources.size(), 3);
    // The local path must have been replaced by the address of the stored picture, which keeps the
    // file's base name. The https source stays as it was.
    QVERIFY2(sources[0].startsWith("https://pics.") && sources[0].contains("/tpl/a"), qPrintable(sources[0]));
    QCOMPARE(sources[1], QString("https://cdn.example.com/w.png"));
    QCOMPARE(sources[2], QString("type1"));
    // The key id is part of the body, but these two credential values must not appear anywhere in
    // its raw bytes.
    QVERIFY(!sent[0].body.contains("SECRET-x") && !sent[0].body.contains("STOKEN-y"));
  }

  // Cloud-list templates: the signed-in owner's goes by id only (the body
  // exactly); anyone else's, and a system template while signed out, is
  // fetched as a system template and sent whole.
  void cloudTemplateBranches_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<bool>("byId");
    // User 9 counts as the signed-in owner here; the next row differs only in its user id, 5, and
    // so takes the other branch.
    QTest::newRow("own cloud template") << true << qint64(9) << true;
    QTest::newRow("another user's") << true << qint64(5) << false;
    QTest::newRow("system template, signed out") << false << qint64(0) << false;
  }
  void cloudTemplateBranches() {
    QFETCH(bool, signedIn);
    QFETCH(qint64, userId);
    QFETCH(bool, byId);
    UploadParts parts(signedIn);
    // All routes are answered in every row and the two codes differ, so the returned text alone
    // tells which branch ran.
    parts.cloud.on("POST", "/api/share/v2/getShareCodeById", CloudReply::envelope(200, "", OJson("✪ID✪")));
    parts.cloud.on("POST", "/api/share/getShareCodeByDevId", CloudReply::envelope(200, "", OJson("✪WHOLE✪")));
    parts.cloud.on("GET", "/api/templateVip/getSysTmpl2/31", CloudReply::envelope(200, "", sharedReply("Fetched")));
    TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
    t.id = 31;
    t.userId = userId;
    t.localStorageType = 2;
    QCOMPARE(shareOf(parts, t), QString::fromUtf8(byId ? "✪ID✪" : "✪WHOLE✪"));
    // Neither branch uploads anything: one sends only an id, and the fetched template's preview is
    // already an https address.
    QCOMPARE(parts.puts().size(), 0);
    const auto idAsked = parts.cloud.requestsTo("POST", "/api/share/v2/getShareCodeById");
    const auto wholeAsked = parts.cloud.requestsTo("POST", "/api/share/getShareCodeByDevId");
    QCOMPARE(idAsked.size(), byId ? 1 : 0);
    QCOMPARE(wholeAsked.size(), byId ? 0 : 1);
    if (byId) {
      // The pattern is anchored at both ends, so it fixes the order of the keys, the id written as
      // a string, and that nothing else is sent.
      const QRegularExpression exact(R"(^\{"templateId":"31","dev":"P1","devId":"[0-9a-f-]{36}"\}$)");
      QVERIFY2(exact.match(QString::fromUtf8(idAsked[0].body)).hasMatch(), idAsked[0].body.constData());
      QCOMPARE(parts.cloud.requestsTo("GET", "/api/templateVip/getSysTmpl2/31").size(), 0);
    } else {
      const OJson body = wholeAsked[0].jsonBody();
      // The name comes from the fetched reply and not from the template passed in, which shows
      // that the fetched one was sent.
      QCOMPARE(body["name"].get<std::string>(), std::string("Fetched"));
      QCOMPARE(body["preview"].get<std::string>(), std::string("https://cdn.example.com/p.png"));
      QCOMPARE(body["version"].get<int>(), 6);
    }
  }

  // Nothing to share: no share request at all.
  void shareGivesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no credentials") << "noCredentials";
    QTest::newRow("picture missing") << "pictureMissing";
    QTest::newRow("picture outside the folders") << "pictureOutside";
    QTest::newRow("store refuses") << "storeRefuses";
  }
  void shareGivesNothing() {
    QFETCH(QString, kind);
    UploadParts parts;
    parts.cloud.on("POST", "/api/share/getShareCodeByDevId", CloudReply::envelope(200, "", OJson("✪X✪")));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("id_key.png");
    // The file really exists, so its place is what sets this row apart from the missing picture.
    // Its contents are easy to find again in an upload.
    QVERIFY(writeFile(outside, "private bytes"));
    QList<EditRibbonBaseModel> wrappers{estest::textAt(1, 1, 10, 3, 0)};
    if (kind == "pictureMissing")
      wrappers << imageElement(QFileInfo(parts.picture(1, "a.png")).path() + "/gone.png", 1);
    if (kind == "pictureOutside") wrappers << imageElement(outside, 1);
    const TemplateModel t = parts.localTemplate("L", 1, wrappers);
    if (kind == "noCredentials") parts.cloud.on("GET", "/api/share/getAliSTS", CloudReply::withStatus(500));
    // Answers requests that have no route of their own, so the refusal reaches the uploads while
    // the share route would still succeed.
    if (kind == "storeRefuses")
      parts.cloud.onAnyOther([](const ztest::RecordedRequest&) { return CloudReply::withStatus(403); });
    QCOMPARE(shareOf(parts, t), QString());
    // The share route would have answered with a code, so an empty result alone is not enough: the
    // request must not have been made.
    QCOMPARE(parts.cloud.requestsTo("POST", "/api/share/getShareCodeByDevId").size(), 0);
    // The number of uploads is left open here, as it may differ between the rows; what counts is
    // that none carries the outside file's bytes.
    for (const auto& put : parts.puts()) QVERIFY(!put.body.contains("private bytes"));
  }

  // The share entry of a list: the loading box, then the dialog; "Go to
  // Paste" puts the text on the clipboard, closes and says so.
  void shareDialogCopies() {
    UploadParts parts;
    parts.cloud.on("POST", "/api/share/getShareCodeByDevId",
                   CloudReply::envelope(200, "", OJson("Open the app and paste ✪Qx7✪ to get the label")));
    ztest::LayerWindow window(QSize(1400, 900));
    const TemplateModel t = parts.localTemplate("L", 1, {estest::textAt(1, 1, 10, 3, 0)});
    driveTask(shareFromList(parts.ref->services(), t));
    QVERIFY(advanceUntil([&] { return window.settled(); }));
    QCOMPARE(window.layer->openContents(LayerEntryKind::dialog).size(), 1);
    // findChild looks only below a widget and never at the widget itself. When the layer's content
    // is already the dialog frame the search finds nothing, and the next line takes the content
    // itself.
    QWidget* dialog = window.layer->openContents(LayerEntryKind::dialog).first()->findChild<PublicDialogWidget*>();
    if (!dialog) dialog = window.layer->openContents(LayerEntryKind::dialog).first();
    auto* frame = qobject_cast<PublicDialogWidget*>(dialog);
    QVERIFY(frame);
    QCOMPARE(frame->titleView()->shownText(), QString("Share Template"));
    auto* text = frame->findChild<TextLocalize*>("shareText");
    QCOMPARE(text->shownText(), QString::fromUtf8("Open the app and paste ✪Qx7✪ to get the label"));
    shareShot(frame, "share_dialog.png");
    auto* paste = frame->findChild<AppButton*>("button_toPaste");
    QCOMPARE(paste->titleView()->shownText(), QString("Go to Paste"));
    // The click is given in the root widget's coordinates, so the middle of the button is mapped
    // there first.
    window.click(paste->mapTo(window.root.get(), paste->rect().center()));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Open the app and paste ✪Qx7✪ to get the label"));
    QVERIFY(estest::toastKeys(window.layer).contains("Copied_to_clipboard"));
    QCOMPARE(controlsMessage("Copied_to_clipboard"), QString("Copied to Clipboard"));
    QVERIFY(window.layer->openContents(LayerEntryKind::dialog).isEmpty());
  }

  void codeOfPastedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");  // "<none>": no code
    // Two complete pairs are present, and only the first gives the code. Blanks and slashes inside
    // it are kept.
    QTest::newRow("between words") << QString::fromUtf8("code ✪Ab 1/x✪ ✪zz✪") << "Ab 1/x";
    // The code ends at the nearest following mark, so this gives "one" and not "one✪two".
    QTest::newRow("three marks") << QString::fromUtf8("✪one✪two✪") << "one";
    // A pair may not reach over a line break. The first and second marks have one between them, so
    // the second mark opens the pair that gives "b". The next three rows do the same with other
    // line ends.
    QTest::newRow("line feed") << QString::fromUtf8("✪a\n✪b✪") << "b";
    QTest::newRow("carriage return") << QString::fromUtf8("✪a\r✪b✪") << "b";
    QTest::newRow("line separator") << QString::fromUtf8("✪a\u2028✪b✪") << "b";
    QTest::newRow("paragraph separator") << QString::fromUtf8("✪a\u2029✪b✪") << "b";
    // An empty code was found here, which differs from the rows below, where there is no pair at
    // all.
    QTest::newRow("marks side by side") << QString::fromUtf8("x✪✪y") << "";
    QTest::newRow("one mark") << QString::fromUtf8("only ✪ one") << "<none>";
    QTest::newRow("no marks") << "no marks at all" << "<none>";
  }
  void codeOfPastedText() {
    QFETCH(QString, text);
    QFETCH(QString, code);
    const std::optional<QString> got = shareCodeOf(text);
    QCOMPARE(got.value_or("<none>"), code);
  }

  // The share page: the code goes as one encoded path segment, the record
  // is kept under it with no folder of the reply's; the same code again
  // leaves one entry, now first; a text without marks asks nothing and
  // keeps the field.
  void importOnThePage() {
    UploadParts parts;
    QStringList rawPaths;
    // Keeps the path as it was sent, before any decoding. Only there can an encoded slash be told
    // from one that separates path segments.
    parts.cloud.onAnyOther([&rawPaths](const ztest::RecordedRequest& r) {
      if (r.method != "GET" || !r.rawPath.startsWith("/api/share/v2/getShareTemplate/"))
        return CloudReply::withStatus(404);
      rawPaths << r.rawPath;
      // The reply's name depends on the end of the path, so the two codes used below give records
      // that can be told apart.
      return CloudReply::envelope(200, "", sharedReply(r.rawPath.endsWith("other") ? "Other" : "Shared"));
    });
    ztest::LayerWindow window(QSize(1400, 1000));
    auto* page = new SharePage(*parts.ref, 1200, 900, window.root.get());
    page->show();
    auto get = [&](const QString& text) {
      page->field()->setText(text);
      driveTask(page->getTemplate());
    };
    get(QString::fromUtf8("code ✪Ab 1/x✪ ✪zz✪"));
    // The blank becomes %20 and the slash %2F, so "Ab 1/x" stays one segment. The second pair in
    // the text is not asked for.
    QCOMPARE(rawPaths, QStringList({"/api/share/v2/getShareTemplate/Ab%201%2Fx"}));
    // A successful import empties the field, unlike the text without marks further down.
    QCOMPARE(page->field()->text(), QString());
    QList<TemplateModel> kept = parts.boxes.kesto().getAllTemplateShareModel();
    QCOMPARE(kept.size(), 1);
    // The code takes the place of the "from-outside" value in the reply.
    QCOMPARE(kept[0].localUUID, QString("Ab 1/x"));
    QCOMPARE(kept[0].localShareID, QString("Ab 1/x"));
    QCOMPARE(kept[0].localDirectoryName, QString());
    QCOMPARE(kept[0].name, QString("Shared"));
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(kept[0].createTime).hasMatch());

    // Runs the event loop for a few milliseconds, so the next import starts at a later moment.
    QTest::qWait(5);
    get(QString::fromUtf8("✪other✪"));
    QTest::qWait(5);
    get(QString::fromUtf8("again ✪Ab 1/x✪"));
    // Three imports with two different codes leave two entries, and the code imported again has
    // moved ahead of "other".
    QCOMPARE(parts.ref->share().state().size(), 2);
    QCOMPARE(parts.ref->share().state()[0].localShareID, QString("Ab 1/x"));
    // The grid may follow the list a little later, so the cells are waited for.
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 2; }, 5000));

    // Counting requests of every kind before and after shows that a text without marks reaches the
    // cloud in no way.
    const qsizetype asked = parts.cloud.requests().size();
    get("no marks here");
    QCOMPARE(parts.cloud.requests().size(), asked);
    QCOMPARE(page->field()->text(), QString("no marks here"));
    QVERIFY(!window.layer->isOpen(kLoadingTag));

    // Deleting the first entry must remove just that record and leave the one named Other.
    parts.ref->share().deleteModel(parts.ref->share().state()[0]);
    QCOMPARE(parts.ref->share().state().size(), 1);
    QCOMPARE(parts.ref->share().state()[0].name, QString("Other"));
  }

  // A received template opens from its cell with real pointer input: a
  // click opens a copy with id 0, the menu's Edit the record as stored (its
  // cloud id); each gives a board showing the template.
  void receivedTemplateOpens_data() {
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<qint64>("id");
    // The reply carries id 55, so the 0 expected here shows that the click opened a changed copy
    // and not the stored record.
    QTest::newRow("click on the cell") << false << qint64(0);
    QTest::newRow("menu Edit") << true << qint64(55);
  }
  void receivedTemplateOpens() {
    QFETCH(bool, viaMenu);
    QFETCH(qint64, id);
    UploadParts parts;
    parts.cloud.onAnyOther([](const ztest::RecordedRequest& r) {
      if (r.method != "GET" || !r.rawPath.startsWith("/api/share/v2/getShareTemplate/"))
        return CloudReply::withStatus(404);
      return CloudReply::envelope(200, "", sharedReply("Shared"));
    });
    ztest::LayerWindow window(QSize(1400, 1000));
    auto* page = new SharePage(*parts.ref, 1200, 900, window.root.get());
    page->show();
    page->field()->setText(QString::fromUtf8("✪code7✪"));
    driveTask(page->getTemplate());
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 1; }, ::ztest::kWaitMs));
    // The cell's position is worked out below, so the window must have come to rest or the click
    // could miss.
    QVERIFY(window.waitSettled());
    auto* cell = qobject_cast<TemplateCell*>(page->grid()->cell(0));
    QVERIFY(cell);
    QTRY_VERIFY(cell->isVisible());
    OpenBoardsViewModel& boards = editorBoards(parts.ref->services().edit());
    // Starting from no open boards, the single one found later must come from this click.
    QCOMPARE(boards.openBoards().size(), 0);
    const QPoint at = cell->mapTo(window.root.get(), cell->rect().center());
    if (!viaMenu) {
      window.click(at);
    } else {
      // The right click goes to the native window, and Qt finds the widget under the pointer
      // itself, as it would for a user's click.
      QTest::mouseClick(window.root->windowHandle(), Qt::RightButton, {}, at);
      QVERIFY(QTest::qWaitFor([&] { return cell->openMenu() && cell->openMenu()->isVisible(); }, ::ztest::kWaitMs));
      QMenu* menu = cell->openMenu();
      // Gives null for an empty menu instead of reading past its end, so the next check fails
      // cleanly.
      QAction* edit = menu->actions().value(0);
      QVERIFY(edit);
      QCOMPARE(edit->text(), QStringLiteral("Edit"));
      // The menu is a popup window of its own, so this click uses the menu's coordinates and not
      // the root's.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
    }
    // Both are waited for: the board must be open and the loading box gone. On a timeout the toast
    // keys are printed to show what the user was told.
    QVERIFY2(QTest::qWaitFor([&] { return boards.openBoards().size() == 1 && !window.layer->isOpen(kLoadingTag); },
                             ::ztest::kWaitMs),
             qPrintable(estest::toastKeys(window.layer).join(", ")));
    const TemplateModel opened = boards.currentBoard()->getLastState();
    QCOMPARE(opened.id, id);
    QCOMPARE(opened.name, QStringLiteral("Shared"));
    // Whichever way it was opened, the contents must equal those of the stored record; only the id
    // differs between the rows.
    QCOMPARE(opened.ribbonData, parts.boxes.kesto().getAllTemplateShareModel().value(0).ribbonData);
    QVERIFY(!parts.ref->services().edit().homeSwitch().state());
  }
};

ZANTRO_TEST(TemplateShareTest)
#include "test_share.moc"
