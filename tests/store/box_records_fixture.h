/*
 * Supplies one filled record for each kind of data in the application's boxes, and a registry able
 * to store them. The values are fixed, so two calls with the same arguments give records that
 * match field by field. Parameters replace the part a test may want to vary, such as a key, a name
 * or a token. A field added to a model needs a value here too, because one left at its default
 * looks correct even if it was never stored.
 */
#pragma once
// Records of every kind the application's boxes hold, each field set away
// from its default, and a registry that knows their adapters.
#include "app/store/engine/builtin_adapters.h"
#include "app/store/record_adapters.h"

#include <QDir>

namespace boxfixture {

// The argument changes only the directory name, 40 hex digits by default; the ids stay the same,
// so two templates made with different folders still share their UUID.
inline TemplateModel fullTemplate(const QString& folder = QStringLiteral("0123456789abcdef0123456789abcdef01234567")) {
  TemplateModel t;
  t.id = 9001;
  // Mixes Latin and Chinese letters, so the length in characters and in bytes differs: 11
  // characters take 17 bytes in UTF-8. A length counted in the wrong unit would show.
  t.device = QStringLiteral("Printer 打印机");
  t.userId = 42;
  t.name = QStringLiteral("Shipping label");
  t.paperType = 2;
  t.paperCode = QStringLiteral("PC-7");
  // Fractions such as 50.5 and 30.25 are exact in binary, so they can be compared for equality
  // after a round trip.
  t.width = 50.5;
  t.height = 30.25;
  t.cableLength = 12;
  t.cableRotation = 1;
  t.isCable = 1;
  t.isLengthFixed = 1;
  t.preview = QStringLiteral("preview.png");
  t.ribbonData = QStringLiteral(R"([{"type":1,"data":"{}"}])");
  t.rotation = 270;
  t.createTime = QStringLiteral("2024-05-01 10:00:00");
  t.updateTime = QStringLiteral("2024-05-02 11:00:00");
  // Too large for 32 bits, so a time stamp cut to an int on the way would not compare equal.
  t.updateTimeStamp = 1714640400000;
  t.version = 7;
  t.hasBg = 1;
  t.bg = {QStringLiteral("bg1.png"), QStringLiteral("bg2.png")};
  t.gap = 3.5;
  t.isFixed = true;
  t.bgColorImgStr = QStringLiteral("#ff00ff");
  t.isVip = 1;
  t.templateType = {3, 5};
  t.language = QStringLiteral("de");
  t.localUUID = QStringLiteral("5f0c4c61-3c1d-4b1e-9d3a-2f6a0c1e9b77");
  t.localShareID = QStringLiteral("SHARE42");
  t.localDirectoryName = folder;
  t.localStorageType = 1;
  t.localTemplateID = 77;
  t.localHistoryPrintNum = 3;
  t.localHistoryPrintDevice = QStringLiteral("Office printer");
  t.localHistoryPrintTimeMillis = 1714640500000;
  t.isPreview = true;
  return t;
}

// Only the access token can be varied, which lets a test look for a known token in what was
// stored.
inline UserModel fullUser(const QString& token = QStringLiteral("tok-3f9a2c71e5d84b60")) {
  UserModel u;
  u.id = 1234;
  u.email = QStringLiteral("ana@example.org");
  u.nickname = QStringLiteral("Ana");
  u.accessToken = token;
  u.avatar = QStringLiteral("avatar.png");
  u.emailVerification = 1;
  u.isSubscribe = 0;
  u.language = QStringLiteral("pt");
  u.systemLanguage = QStringLiteral("pt-BR");
  u.sub = QStringLiteral("sub-1");
  u.uuid = QStringLiteral("uuid-1");
  u.amazonId = QStringLiteral("amz");
  u.appleId = QStringLiteral("apl");
  u.facebookId = QStringLiteral("fb");
  u.googleId = QStringLiteral("gg");
  u.isVip = 1;
  u.verifyTime = QStringLiteral("2024-01-01");
  u.subscribeRenewalStatus = QStringLiteral("on");
  u.vipEndTime = QStringLiteral("2025-01-01");
  // The same moment as the end date above, midnight UTC on 1 January 2025, in milliseconds.
  u.vipEndTimeStamp = 1735689600000;
  u.userSubscribeStatus = QStringLiteral("active");
  u.setCountryId = 49;
  u.isDesigner = 1;
  return u;
}

inline LastOpenModel fullLastOpen() {
  LastOpenModel e;
  e.id = 9001;
  e.userId = 42;
  e.name = QStringLiteral("Shipping label");
  e.width = 50.5;
  e.height = 30.25;
  e.preview = QStringLiteral("preview.png");
  // The key is the decimal text of the id, 9001.
  e.kestoID = QStringLiteral("9001");
  e.isVip = 1;
  e.printNum = 6;
  e.localHistoryPrintNum = 3;
  e.localHistoryPrintDevice = QStringLiteral("Office printer");
  e.openTimeMillis = 1714640600000;
  e.localUUID = QStringLiteral("uuid-lo");
  e.localDirectoryName = QStringLiteral("folder-lo");
  e.localStorageType = 1;
  return e;
}

inline PrinterInfoModel fullPrinter(const QString& name = QStringLiteral("ZT-40")) {
  PrinterInfoModel p;
  p.deviceName = name;
  p.deviceImg = QStringLiteral("zt40.png");
  p.paperCode = QStringLiteral("P1");
  // A text holding a list here, whereas a template's paper type is a single number.
  p.paperType = QStringLiteral("1,2,3");
  p.dpi = 300;
  p.maxPrintNum = 999.5;
  p.isEncrypt = 1;
  p.isHalfInch = 1;
  p.paperMinLength = 10;
  p.paperMaxLength = 500;
  p.defaultPaperType = 2;
  p.defaultTemplateWidth = 40.5;
  p.defaultTemplateHeight = 30.5;
  p.defaultGap = 2.5;
  p.defaultRotation = 180;
  p.isCompression = 1;
  // From here many of the plain integer fields count upwards, from 2 to 15, so two fields swapped
  // between writing and reading would be noticed.
  p.compressionType = 2;
  p.compressionParam = 3;
  p.densityModel = 4;
  p.command = 5;
  p.canEnergy = 6;
  p.energyShow = 7;
  p.canSet = 8;
  p.setting = QStringLiteral("s");
  p.canUpgrade = 9;
  p.upgradeFirmwareVersion = QStringLiteral("2.0");
  p.compressionFirmwareVersion = QStringLiteral("1.1");
  p.settingFirmwareVersion = QStringLiteral("1.2");
  p.upgradeType = 10;
  p.indexShow = QStringLiteral("idx");
  p.allModule = QStringLiteral("all");
  p.platform = QStringLiteral("pf");
  p.printingHeightJson = QStringLiteral("[]");
  p.onlyOnePaper = 11;
  p.defaultPaperName = QStringLiteral("Gap");
  p.printingNonPaperNotify = 12;
  p.templateTypeShowMode = 13;
  p.sort = 14;
  p.color = 1;
  p.maxPicturePrintNum = 15;
  p.printPictureWidth = 48.5;
  p.printPictureHeight = 70.5;
  p.isGrayscalePrinting = 1;
  p.grayscalePrintingVersion = QStringLiteral("3.0");
  p.lowBatteryThreshold = 20;
  p.effectivePrintingHeightUnit = QStringLiteral("mm");
  p.effectivePrintingHeightValue = 1.5;
  p.maxWidth = 48.0;
  // Two entries with different heights show that a nested list keeps both its length and its
  // order. The named initialisers must follow the order in which the fields are declared.
  p.printingHeightList = {{.labelHeight = 30, .printHeight = 28.5}, {.labelHeight = 40, .printHeight = 38.25}};
  return p;
}

inline CloudExcelItem fullExcel(const QString& key = QStringLiteral("b7d6c1e0-5a41-4f3e-8e7b-0c9d2a1f3e4d")) {
  CloudExcelItem c;
  c.userId = 42;
  c.code = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
  c.createTime = QStringLiteral("2024-03-03");
  c.fileName = QStringLiteral("stored.xlsx");
  // Differs from the other size, 4100, so that mixing up the two fields is visible.
  c.fileSize = 4096;
  c.id = 17;
  c.originalName = QStringLiteral("Addresses.xlsx");
  c.size = 4100;
  c.timestamp = 1709424000000;
  c.isLocalFile = true;
  c.kestoId = key;
  c.select = true;
  c.listViewId = QStringLiteral("row-3");
  return c;
}

// The key goes only into the history id and defaults to the text of the record's id. Another key
// leaves the id at 551, giving two entries for the same material.
inline MaterialDataModel fullMaterial(const QString& key = QStringLiteral("551")) {
  MaterialDataModel m;
  m.id = 551;
  m.width = 120;
  m.height = 80;
  m.density = 3;
  m.favoriteNum = 9;
  m.image = QStringLiteral("https://cdn.example.org/m/551.png");
  m.isMyFavorite = 1;
  m.isVip = 1;
  m.style = 2;
  m.localAddHistoryTime = 1714640700000;
  m.localHistoryId = key;
  return m;
}

// The id is also worked into the image address, so id 7 gives a name ending in 7.png and records
// with different ids differ in both fields.
inline ResourceItem fullResource(qint64 id = 7, bool frame = true) {
  ResourceItem r;
  r.id = id;
  r.image = QStringLiteral("https://cdn.example.org/r/%1.png").arg(id);
  r.typeIds = QStringLiteral("1,4");
  r.isVip = 1;
  r.isFrame = frame;
  r.localAddHistoryTime = 1714640800000;
  return r;
}

// The store's own adapters plus the application's eight.
class AppRegistry : public kesto::TypeRegistryImpl {
 public:
  // Registers the store's own adapters first and the application's after them. The protector is
  // taken by value and moved on, so a caller that wants to keep using it passes a copy of its
  // pointer.
  explicit AppRegistry(std::shared_ptr<AccessTokenProtector> tokens) {
    kesto::registerDefaultAdapters(*this);
    KestoRegistrar::registerAdapters(*this, std::move(tokens));
  }
};

}  // namespace boxfixture
