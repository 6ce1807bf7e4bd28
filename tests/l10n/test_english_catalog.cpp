// The English catalog against the texts quoted for it, and the properties its
// texts must have as a whole.
#include "app/l10n/catalog_registry.h"
#include "app/l10n/message_catalog.h"
#include "support/test_registry.h"

#include <QTest>

// The tests share one pointer to the English catalog, set in initTestCase and read-only from then
// on. Some tests compare single texts, and the last one walks the whole catalog and holds it to
// exact lists and counts, so a changed text may need an update in more than one place.
class EnglishCatalogTest : public QObject {
  Q_OBJECT
  const l10n::MessageLookup* en = nullptr;

  // A missing key gives a readable marker, such as <missing bind>, in place of a null dereference,
  // so the failed comparison names the key. The message is applied without values, which suits
  // plain texts; formatters are tested separately.
  QString text(const QString& key) const {
    const l10n::Message* m = en->find(key);
    return m ? m->apply() : QStringLiteral("<missing %1>").arg(key);
  }

 private slots:
  // Qt Test runs this slot before the others and skips them if it fails, which is why they use the
  // pointer without checking it.
  void initTestCase() {
    en = l10n::findExact(QStringLiteral("en"));
    QVERIFY(en);
    QCOMPARE(en->localeName(), QStringLiteral("en"));
    // This count takes in the parameterised messages too, so it moves with any key added or
    // removed, plain or not.
    QCOMPARE(en->size(), 468);
  }

  // There is no key column: the row's tag is the catalog key, and quotedTexts looks it up. A tag
  // must therefore be spelled exactly like its key, and each key can have one row.
  void quotedTexts_data() {
    QTest::addColumn<QString>("expected");
    QTest::newRow("editor_systemFont") << QString::fromUtf8("System Font");
    QTest::newRow("home_search") << QString::fromUtf8("Search");
    QTest::newRow("bind") << QString::fromUtf8("Bind");
    QTest::newRow("edit") << QString::fromUtf8("Edit");
    QTest::newRow("unbind") << QString::fromUtf8("Unbind");
    QTest::newRow("previewFirstData") << QString::fromUtf8("Show only the preview of the first data entry");
    QTest::newRow("selectData") << QString::fromUtf8("Select Data");
    // The same text belongs to homeMenuType_newTemplate and ShortCutKeyNew. Three keys are the
    // most that textsAsAWhole lets one text have, so a fourth would fail there.
    QTest::newRow("NewTemplate") << QString::fromUtf8("Create New Template");
    QTest::newRow("papercodeCustom") << QString::fromUtf8("Customize");
    // Comparison is exact in letter case: this text capitalises each word, while the verification
    // code row below capitalises just the first.
    QTest::newRow("user_hintContant") << QString::fromUtf8("Please Enter Content");
    QTest::newRow("manualInput") << QString::fromUtf8("Manual input");
    QTest::newRow("bindExcelData") << QString::fromUtf8("Bind Excel Data");
    // The text ends at the colon. A blank after it could not be kept in the catalog, because
    // textsAsAWhole refuses texts with blanks at either end.
    QTest::newRow("barcodeTips") << QString::fromUtf8(
        "This barcode type only supports numbers, uppercase/lowercase letters and some special characters such as:");
    QTest::newRow("tips_saveSuccess") << QString::fromUtf8("Save Successful");
    QTest::newRow("tips_nameNotNull") << QString::fromUtf8("Name cannot be empty");
    QTest::newRow("user_hintPleaseVerificationCode") << QString::fromUtf8("Please enter the verification code");
    QTest::newRow("user_hintPleaseEmail") << QString::fromUtf8("Please enter your email");
    QTest::newRow("user_hintPleaseNewPassword") << QString::fromUtf8("Please enter a new password");
    // One of the three texts allowed to start with a small letter; textsAsAWhole lists them by
    // key.
    QTest::newRow("user_and") << QString::fromUtf8("and");
    QTest::newRow("user_privetText") << QString::fromUtf8("Privacy Policy");
    QTest::newRow("user_agreement") << QString::fromUtf8("User Agreement");
    // No blank follows the last word, and none may be stored there, so spacing before whatever is
    // shown next cannot come from this text.
    QTest::newRow("user_iAgreeText") << QString::fromUtf8("I have read and agree to the");
    QTest::newRow("allTerms") << QString::fromUtf8("All terms");
    QTest::newRow("readBeforeLogin") << QString::fromUtf8(
        "To protect your personal privacy rights, please read carefully before logging in");
    QTest::newRow("user_name") << QString::fromUtf8("Name");
    QTest::newRow("user_hintPleasePassword") << QString::fromUtf8("Please Enter a Password (6-20 Characters)");
    // Registering and logging in show the same text under two keys, and each key has its own row,
    // so changing one alone fails.
    QTest::newRow("tips_registerSuccess") << QString::fromUtf8("Login Successful");
    QTest::newRow("tips_loginSuccess") << QString::fromUtf8("Login Successful");
    QTest::newRow("tips_changeAndLogin") << QString::fromUtf8("Modification successful, please log in again");
    QTest::newRow("verifyEmailForSecurity")
        << QString::fromUtf8("For the security of your account, please verify your email");
    // This text ends with a full stop and the one for verifyEmailForSecurity does not; the
    // comparison is exact, so the difference matters.
    QTest::newRow("bindEmailForSecurity")
        << QString::fromUtf8("For the security of your account, please bind your email.");
    QTest::newRow("notBound") << QString::fromUtf8("Not bound");
    QTest::newRow("button_ok") << QString::fromUtf8("OK");
    QTest::newRow("user_newPassword") << QString::fromUtf8("New Password");
    QTest::newRow("user_currentPassword") << QString::fromUtf8("Current Password");
    QTest::newRow("tips_changeFailed") << QString::fromUtf8("Modification Failed");
    QTest::newRow("tips_changeSuccess") << QString::fromUtf8("Successfully Modified");
    QTest::newRow("column") << QString::fromUtf8("Column");
    QTest::newRow("xlsTips") << QString::fromUtf8(".xls requires network");
    // Only the wording is compared. The size named in the text is not checked against any limit
    // the program applies.
    QTest::newRow("supportedFileFormatsXlsXlsxCsv")
        << QString::fromUtf8("Supports .xls, .xlsx, .csv file formats, with a file size not exceeding 300KB");
    QTest::newRow("uploadSuccess") << QString::fromUtf8("Upload successful");
    QTest::newRow("recove") << QString::fromUtf8("Restore");
    QTest::newRow("isNewstVersion") << QString::fromUtf8("The latest version currently available");
    QTest::newRow("editor_templateDevice") << QString::fromUtf8("Device Model");
    QTest::newRow("editor_templateCableRotation") << QString::fromUtf8("Paper Output Direction");
    QTest::newRow("editor_templateHeight") << QString::fromUtf8("Template Height");
    QTest::newRow("editor_templateWidth") << QString::fromUtf8("Template Width");
    QTest::newRow("editor_templatePaper") << QString::fromUtf8("Paper Type");
    QTest::newRow("editor_templateName") << QString::fromUtf8("Template Name");
    QTest::newRow("change") << QString::fromUtf8("Change the paper");
    QTest::newRow("selectPaper") << QString::fromUtf8("Select paper");
    // The name starts with a small letter, so it also appears in the list of such keys in
    // textsAsAWhole. The catalogs of the eight languages in the family D test carry the same text.
    QTest::newRow("appName") << QString::fromUtf8("vellumo");
    QTest::newRow("hasNewVersion") << QString::fromUtf8("A New Version of is Available");
    // The two blanks before "desktop" are part of the expected text, and textsAsAWhole lists this
    // key for them. Closing the gap means changing the catalog, this row and that list together.
    QTest::newRow("editor_helpTips19") << QString::fromUtf8(
        "Share the template sharing password with friends, and enter the shared password in the  desktop editor to "
        "quickly access the shared template");
    // This is the other text with two blanks in a row, before "services", and it is bound to the
    // same list.
    QTest::newRow("user_deletedAccountDescribe") << QString::fromUtf8(
        "After confirming account deactivation, all your data will be deleted from the system. If you wish to continue "
        "using  services after deactivation, you will need to register a new account.");
    QTest::newRow("editor_helpTips10") << QString::fromUtf8(
        "[Ctrl + C] and [Ctrl + V] can quickly copy and paste a control, even across templates");
    // The Turkish catalog has no such row, and its typed accessor falls back to this text, so a
    // change here reaches the Turkish test too.
    QTest::newRow("loding") << QString::fromUtf8("loading...");
    QTest::newRow("homeMenuType_newTemplate") << QString::fromUtf8("Create New Template");
    QTest::newRow("homeMenuType_lastOpen") << QString::fromUtf8("Recently Opened");
    QTest::newRow("homeMenuType_myTemplate") << QString::fromUtf8("My Templates");
    QTest::newRow("homeMenuType_shareTemplate") << QString::fromUtf8("Shared Templates");
    QTest::newRow("homeMenuType_printHistory") << QString::fromUtf8("Print Logs");
    QTest::newRow("homeMenuType_contantMe") << QString::fromUtf8("Contact Us");
    QTest::newRow("home_help") << QString::fromUtf8("Help Center");
    QTest::newRow("setting_title") << QString::fromUtf8("Settings");
    QTest::newRow("setting_multiLanguage") << QString::fromUtf8("Language");
    QTest::newRow("followerSystemLanguage") << QString::fromUtf8("Follow System Language");
    QTest::newRow("setting_BackupRecovery") << QString::fromUtf8("Backup & Restore");
    QTest::newRow("setting_CheckVersion") << QString::fromUtf8("Check Version");
    QTest::newRow("setting_Shortcutkeys") << QString::fromUtf8("Shortcuts");
    QTest::newRow("setting_cleanCache") << QString::fromUtf8("Clear Cache");
    QTest::newRow("setting_about") << QString::fromUtf8("About");
    QTest::newRow("setting_descr_app") << QString::fromUtf8("Label Editing and Printing Software");
    QTest::newRow("backup") << QString::fromUtf8("Backup");
    QTest::newRow("recover_loding") << QString::fromUtf8("Parsing File...");
    QTest::newRow("isLastVersion") << QString::fromUtf8("You Already Have the Latest Version!");
    QTest::newRow("ignoreThisVersion") << QString::fromUtf8("Ignore This Version");
    QTest::newRow("downLoadInstall") << QString::fromUtf8("Downloading Update...");
    QTest::newRow("NetworkCode0") << QString::fromUtf8("Unknown Error");
    QTest::newRow("NetworkCode2001") << QString::fromUtf8("User Already Exists");
    // Codes 2002, 4004 and 500 share this text, which again uses up the three keys allowed for one
    // text.
    QTest::newRow("NetworkCode2002") << QString::fromUtf8("System Error");
    QTest::newRow("NetworkCode2003") << QString::fromUtf8("User Does Not Exist");
    QTest::newRow("NetworkCode2004") << QString::fromUtf8("Incorrect Password");
    QTest::newRow("NetworkCode2005") << QString::fromUtf8("Current Password is Incorrect");
    QTest::newRow("NetworkCode2006") << QString::fromUtf8("Too Many Operations. Please Try Again Later.");
    QTest::newRow("NetworkCode2007") << QString::fromUtf8("Verification Code Error");
    QTest::newRow("NetworkCode2008") << QString::fromUtf8("Email Server is Busy. Please Try Again Later.");
    QTest::newRow("NetworkCode2009") << QString::fromUtf8("Data Does Not Exist/No Access Permission");
    QTest::newRow("NetworkCode2018") << QString::fromUtf8("Error Parsing This File. Please Reupload.");
    QTest::newRow("NetworkCode2021") << QString::fromUtf8("This account is already bound");
    QTest::newRow("NetworkCode4002") << QString::fromUtf8("Login Expired. Please Log In Again.");
    QTest::newRow("NetworkCode4003") << QString::fromUtf8("Avatar Cannot Exceed 200KB");
    QTest::newRow("NetworkCode4004") << QString::fromUtf8("System Error");
    QTest::newRow("NetworkCode500") << QString::fromUtf8("System Error");
    QTest::newRow("NetworkCode6") << QString::fromUtf8("Network Error. Please Refresh and Try Again.");
    QTest::newRow("ShortCutKeyAllRibbon") << QString::fromUtf8("Select All Element");
    QTest::newRow("ShortCutKeyBack") << QString::fromUtf8("Step Back");
    QTest::newRow("ShortCutKeyBold") << QString::fromUtf8("Blacken Element Font");
    QTest::newRow("ShortCutKeyClose") << QString::fromUtf8("Close Template");
    QTest::newRow("ShortCutKeyCope") << QString::fromUtf8("Copy Element");
    QTest::newRow("ShortCutKeyCut") << QString::fromUtf8("Cut Element");
    QTest::newRow("ShortCutKeyDeleteRibbon") << QString::fromUtf8("Delete Element");
    // The texts for the four directions differ in a single word, so a text stored under the wrong
    // direction fails its own row.
    QTest::newRow("ShortCutKeyDown") << QString::fromUtf8("Move Element Down (Press and Hold to Move Continuously)");
    QTest::newRow("ShortCutKeyEnterExcel") << QString::fromUtf8("Excel Confirm");
    QTest::newRow("ShortCutKeyEscExcel") << QString::fromUtf8("Excel Cancel");
    QTest::newRow("ShortCutKeyEscRibbon") << QString::fromUtf8("Unselect Element");
    QTest::newRow("ShortCutKeyForward") << QString::fromUtf8("Step Forward");
    QTest::newRow("ShortCutKeyItalic") << QString::fromUtf8("Italicize Element Font");
    QTest::newRow("ShortCutKeyLeft") << QString::fromUtf8("Move Element Left (Press and Hold to Move Continuously)");
    QTest::newRow("ShortCutKeyLock") << QString::fromUtf8("Unlock/Lock Element");
    QTest::newRow("ShortCutKeyMultipleSelectionRibbon") << QString::fromUtf8("Multi-select Element");
    QTest::newRow("ShortCutKeyNew") << QString::fromUtf8("Create New Template");
    QTest::newRow("ShortCutKeyPaste") << QString::fromUtf8("Paste Element");
    QTest::newRow("ShortCutKeyPrint") << QString::fromUtf8("Print");
    QTest::newRow("ShortCutKeyRight") << QString::fromUtf8("Move Element Right (Press and Hold to Move Continuously)");
    QTest::newRow("ShortCutKeyRotationRibbon") << QString::fromUtf8("Rotate Element");
    QTest::newRow("ShortCutKeySave") << QString::fromUtf8("Save Template");
    QTest::newRow("ShortCutKeyUnderline") << QString::fromUtf8("Underline Element Font");
    QTest::newRow("ShortCutKeyUp") << QString::fromUtf8("Move Element Up (Press and Hold to Move Continuously)");
    QTest::newRow("ShortCutKeyZoomin") << QString::fromUtf8("Enlarge Template");
    QTest::newRow("ShortCutKeyZoomout") << QString::fromUtf8("Reduce Template");
    // These keys begin with eidtor_, while the template and help keys begin with editor_. Keys are
    // matched letter for letter, so code that uses them must keep each spelling.
    QTest::newRow("eidtor_ribbonBarcode") << QString::fromUtf8("Barcode");
    QTest::newRow("eidtor_ribbonExcel") << QString::fromUtf8("Excel");
    QTest::newRow("eidtor_ribbonFrame") << QString::fromUtf8("Border");
    QTest::newRow("eidtor_ribbonImage") << QString::fromUtf8("Image");
    QTest::newRow("eidtor_ribbonLine") << QString::fromUtf8("Line");
    QTest::newRow("eidtor_ribbonMaterial") << QString::fromUtf8("Icon");
    QTest::newRow("eidtor_ribbonQRCode") << QString::fromUtf8("QR Code");
    QTest::newRow("eidtor_ribbonSerial") << QString::fromUtf8("Serial Number");
    QTest::newRow("eidtor_ribbonShape") << QString::fromUtf8("Shape");
    QTest::newRow("eidtor_ribbonTable") << QString::fromUtf8("Table");
    QTest::newRow("eidtor_ribbonText") << QString::fromUtf8("Text");
    QTest::newRow("eidtor_ribbonTime") << QString::fromUtf8("Time");
    QTest::newRow("templateCellMenuType_copy") << QString::fromUtf8("Copy");
    QTest::newRow("templateCellMenuType_delete") << QString::fromUtf8("Delete");
    QTest::newRow("templateCellMenuType_down") << QString::fromUtf8("Download");
    QTest::newRow("templateCellMenuType_edit") << QString::fromUtf8("Edit");
    QTest::newRow("templateCellMenuType_print") << QString::fromUtf8("Print");
    QTest::newRow("templateCellMenuType_rename") << QString::fromUtf8("Rename");
    QTest::newRow("templateCellMenuType_share") << QString::fromUtf8("Share");
    QTest::newRow("templateCellMenuType_upload") << QString::fromUtf8("Upload");
    QTest::newRow("templateCellMenuType_uploadMulti") << QString::fromUtf8("Batch Upload");
    QTest::newRow("editor_continuousPaper") << QString::fromUtf8("Continuous Paper");
    QTest::newRow("editor_gapPaper") << QString::fromUtf8("Gap Paper");
    QTest::newRow("editor_blackmark") << QString::fromUtf8("Black Mark Paper");
    QTest::newRow("TattooPaper") << QString::fromUtf8("Tattoo Paper");
    QTest::newRow("SingleSheet") << QString::fromUtf8("Single Sheet");
    QTest::newRow("FoldingPaper") << QString::fromUtf8("Folding Paper");
    // The inner quotation marks are plain ASCII ones and belong to the text; the backslashes
    // belong to the C++ literal only.
    QTest::newRow("noticeFontSizeContent") << QString::fromUtf8(
        "The \"font size\" of this template is not compatible with PC platform display, please use mobile phone to "
        "edit.");
    // This is the text of tips_saveSuccess under a second key, so the pair counts as one shared
    // text in textsAsAWhole.
    QTest::newRow("backup_success") << QString::fromUtf8("Save Successful");
    QTest::newRow("uploadFailed") << QString::fromUtf8("Upload failed");
    QTest::newRow("imageFileBad") << QString::fromUtf8(
        "The file resource is missing, you can try to edit and repair or delete it directly");
    QTest::newRow("all_tag") << QString::fromUtf8("All");
    QTest::newRow("lastUse") << QString::fromUtf8("Recent");
    QTest::newRow("allSize") << QString::fromUtf8("All Sizes");
    // The 5 is written into this text, while addTemplateLimit takes its number as a value.
    // limitMessageMatchesFixedText keeps the two sentences alike.
    QTest::newRow("maxOpen5Template") << QString::fromUtf8("You Can Only Add Up to 5 Templates");
  }
  void quotedTexts() {
    QFETCH(QString, expected);
    // The tag arrives as a char pointer, and the keys are ASCII, so decoding it as Latin-1 loses
    // nothing.
    QCOMPARE(text(QString::fromLatin1(QTest::currentDataTag())), expected);
  }

  void parameterisedMessages_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Printed") << "Printed" << QStringList{"3"} << "Printed: 3";
    QTest::newRow("limit 5") << "addTemplateLimit" << QStringList{"5"} << "You Can Only Add Up to 5 Templates";
    // Values are strings and go in unchanged, so 1000 gets no thousands separator.
    QTest::newRow("limit 1000") << "addTemplateLimit" << QStringList{"1000"} << "You Can Only Add Up to 1000 Templates";
    QTest::newRow("page") << "printHistoryPage" << QStringList{"11", "20", "37"} << "11 - 20(37)";
    // The first value opens the message as the version on offer, and the second is the one
    // installed; swapping them would still read well but say the opposite.
    QTest::newRow("version")
        << "versionDeffrence" << QStringList{"1.2.2", "1.2.1"}
        << "1.2.2 is Now Available. Your Current Version is 1.2.1. Do You Want to Download It Now?";
    // Values that look like placeholders must come out as they went in. Filling {1} and then
    // searching the result for {2} would also replace the {2} just inserted, and the text would
    // start with %1 instead.
    QTest::newRow("values not re-read")
        << "versionDeffrence" << QStringList{"{2}", "%1"}
        << "{2} is Now Available. Your Current Version is %1. Do You Want to Download It Now?";
  }
  void parameterisedMessages() {
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    const l10n::Message* m = en->find(key);
    QVERIFY(m && m->isFormatter());
    // The arity must equal the number of values in the row: one for Printed and the limit, two for
    // the version, three for the page range.
    QCOMPARE(m->arity(), values.size());
    QCOMPARE(m->apply(values), expected);
  }

  // Both entries hold the same sentence, one with the number fixed and one with a placeholder.
  // Filling in 5 must give the fixed text, so rewording one means rewording the other.
  void limitMessageMatchesFixedText() {
    QCOMPARE(en->find("addTemplateLimit")->apply({"5"}), text("maxOpen5Template"));
  }

  // One pass over the keys checks each text and gathers the exceptions; the gathered lists are
  // then compared with exact ones. A new exception fails, and so does one that has gone from the
  // catalog but is still listed here.
  void textsAsAWhole() {
    QStringList sameAsKey, smallFirst, doubleBlank;
    // Neither hash has a fixed order, which does no harm, since the checks on them use only sizes
    // and a count. When several entries break a rule, which one is reported first may vary.
    QHash<QString, QStringList> byText;
    QHash<QString, QSet<QString>> byFolded;
    for (const QString& k : en->keys()) {
      const l10n::Message* m = en->find(k);
      // The template text is taken as stored, so a formatter is judged with its placeholders in
      // place, not with values filled in.
      const QString t = m->templateText();
      // An empty text ends the test here, which the look at its first character further down
      // depends on.
      QVERIFY2(!t.isEmpty(), qPrintable(k));
      // This rule is for English; the Thai text for hasNewVersion, for one, begins with a blank.
      QVERIFY2(t == t.trimmed() && !t.contains(u'\n') && !t.contains(u'\t'), qPrintable(k));
      if (t == k) sameAsKey << k;
      // Signs and digits are not lower case, so texts that start with a dot, a bracket or a
      // placeholder, like .xls requires network, do not join the list.
      if (t[0].isLower()) smallFirst << k;
      if (t.contains(QStringLiteral("  "))) doubleBlank << k;
      // Formatters stay out of both tables, because their templates are not the texts a user sees.
      if (!m->isFormatter()) {
        byText[t] << k;
        QString folded = t.toLower();
        // Lower case without blanks makes variants of one text meet: "Upload failed" and "Upload
        // Failed" both become uploadfailed.
        folded.remove(u' ');
        // A set holds a spelling once however many keys use it, so more than one element means
        // that the same words are written in different ways.
        byFolded[folded].insert(t);
      }
    }
    // The names are collected in the order of the catalog's keys, and the comparison is sensitive
    // to it, so an addition must go in at its place.
    QCOMPARE(sameAsKey, (QStringList{"Arabic", "Czech", "English", "French", "German", "Italian", "Japanese", "Korean",
                                     "Polish", "Portuguese", "Russian", "Slovak", "Spanish", "Swedish", "Thai"}));
    QCOMPARE(smallFirst, (QStringList{"appName", "loding", "user_and"}));
    QCOMPARE(doubleBlank, (QStringList{"editor_helpTips19", "user_deletedAccountDescribe"}));
    int shared = 0;
    for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
      QVERIFY2(it.value().size() <= 3, qPrintable(it.key()));
      // Texts are counted here, not keys. A text going from one key to two raises the total by
      // one; going from two to three leaves it as it is.
      if (it.value().size() > 1) ++shared;
    }
    // The exact total makes a newly shared text show up, and also a pair whose two texts have
    // drifted apart.
    QCOMPARE(shared, 24);
    // Sharing one text among keys is allowed, but spelling it differently by case or blanks is
    // not, and a failure prints the competing spellings side by side.
    for (auto it = byFolded.cbegin(); it != byFolded.cend(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(QStringList(it.value().values()).join(" / ")));
  }
};

ZANTRO_TEST(EnglishCatalogTest)
#include "test_english_catalog.moc"
