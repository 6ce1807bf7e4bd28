#include "app/store/record_adapters.h"

#include "app/store/engine/kesto.h"

using kesto::layoutField;
using kesto::LayoutRule;
using kesto::RecordLayout;

namespace {

constexpr LayoutRule kAdaptersRequired = LayoutRule::required;

template <class R>
std::shared_ptr<const RecordLayout<R>> adaptersLayout(std::vector<typename RecordLayout<R>::Field> fields) {
  return std::make_shared<const RecordLayout<R>>(std::move(fields));
}

#define ADAPTERS_FIELD(R, number, member, ...) layoutField<R>(number, #member, &R::member __VA_OPT__(, ) __VA_ARGS__)

std::shared_ptr<const RecordLayout<TemplateModel>> adaptersTemplateLayout() {
  using R = TemplateModel;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 32, id),
      ADAPTERS_FIELD(R, 33, device, kAdaptersRequired),
      ADAPTERS_FIELD(R, 34, userId),
      ADAPTERS_FIELD(R, 35, name, kAdaptersRequired),
      ADAPTERS_FIELD(R, 36, paperType, kAdaptersRequired),
      ADAPTERS_FIELD(R, 37, paperCode),
      ADAPTERS_FIELD(R, 38, width, kAdaptersRequired),
      ADAPTERS_FIELD(R, 39, height, kAdaptersRequired),
      ADAPTERS_FIELD(R, 40, cableLength, kAdaptersRequired),
      ADAPTERS_FIELD(R, 41, cableRotation, kAdaptersRequired),
      ADAPTERS_FIELD(R, 42, isCable, kAdaptersRequired),
      ADAPTERS_FIELD(R, 43, isLengthFixed, kAdaptersRequired),
      ADAPTERS_FIELD(R, 44, preview, kAdaptersRequired),
      ADAPTERS_FIELD(R, 45, ribbonData, kAdaptersRequired),
      ADAPTERS_FIELD(R, 46, rotation, kAdaptersRequired),
      ADAPTERS_FIELD(R, 47, createTime, kAdaptersRequired),
      ADAPTERS_FIELD(R, 48, updateTime, kAdaptersRequired),
      ADAPTERS_FIELD(R, 49, updateTimeStamp, kAdaptersRequired),
      ADAPTERS_FIELD(R, 50, version, kAdaptersRequired),
      ADAPTERS_FIELD(R, 51, hasBg, kAdaptersRequired),
      ADAPTERS_FIELD(R, 52, bg),
      ADAPTERS_FIELD(R, 53, gap, kAdaptersRequired),
      ADAPTERS_FIELD(R, 54, localUUID),
      ADAPTERS_FIELD(R, 55, localDirectoryName),
      ADAPTERS_FIELD(R, 56, localStorageType),
      ADAPTERS_FIELD(R, 57, localTemplateID),
      ADAPTERS_FIELD(R, 63, isFixed),
      ADAPTERS_FIELD(R, 64, localShareID),
      ADAPTERS_FIELD(R, 66, localHistoryPrintNum),
      ADAPTERS_FIELD(R, 67, localHistoryPrintTimeMillis),
      ADAPTERS_FIELD(R, 68, isPreview),
      ADAPTERS_FIELD(R, 69, localHistoryPrintDevice),
      ADAPTERS_FIELD(R, 70, bgColorImgStr),
      ADAPTERS_FIELD(R, 71, isVip),
      ADAPTERS_FIELD(R, 72, templateType),
      ADAPTERS_FIELD(R, 73, language),
  });
}

std::shared_ptr<const RecordLayout<UserModel>> adaptersUserLayout(std::shared_ptr<AccessTokenProtector> tokens) {
  using R = UserModel;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 21, id, kAdaptersRequired),
      ADAPTERS_FIELD(R, 22, email),
      ADAPTERS_FIELD(R, 23, nickname),
      kesto::layoutTextField<R>(
          24, "accessToken", &R::accessToken, LayoutRule::defaulted,
          [tokens](const QString& token) { return tokens->protect(token); },
          [tokens](const QString& stored) { return tokens->unprotect(stored); }),
      ADAPTERS_FIELD(R, 25, avatar),
      ADAPTERS_FIELD(R, 26, emailVerification),
      ADAPTERS_FIELD(R, 27, isSubscribe),
      ADAPTERS_FIELD(R, 28, language),
      ADAPTERS_FIELD(R, 29, systemLanguage),
      ADAPTERS_FIELD(R, 30, sub),
      ADAPTERS_FIELD(R, 31, uuid),
      ADAPTERS_FIELD(R, 32, amazonId),
      ADAPTERS_FIELD(R, 33, appleId),
      ADAPTERS_FIELD(R, 34, facebookId),
      ADAPTERS_FIELD(R, 35, googleId),
      ADAPTERS_FIELD(R, 36, isVip),
      ADAPTERS_FIELD(R, 37, verifyTime),
      ADAPTERS_FIELD(R, 38, subscribeRenewalStatus),
      ADAPTERS_FIELD(R, 39, vipEndTime),
      ADAPTERS_FIELD(R, 40, vipEndTimeStamp),
      ADAPTERS_FIELD(R, 41, userSubscribeStatus),
      ADAPTERS_FIELD(R, 42, setCountryId),
      ADAPTERS_FIELD(R, 43, isDesigner),
  });
}

std::shared_ptr<const RecordLayout<LastOpenModel>> adaptersLastOpenLayout() {
  using R = LastOpenModel;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 0, id),
      ADAPTERS_FIELD(R, 1, userId),
      ADAPTERS_FIELD(R, 2, name, kAdaptersRequired),
      ADAPTERS_FIELD(R, 3, width, kAdaptersRequired),
      ADAPTERS_FIELD(R, 4, height, kAdaptersRequired),
      ADAPTERS_FIELD(R, 5, preview, kAdaptersRequired),
      ADAPTERS_FIELD(R, 6, printNum),
      ADAPTERS_FIELD(R, 7, openTimeMillis),
      ADAPTERS_FIELD(R, 8, localUUID),
      ADAPTERS_FIELD(R, 9, localDirectoryName),
      ADAPTERS_FIELD(R, 10, localStorageType),
      ADAPTERS_FIELD(R, 12, kestoID, kAdaptersRequired),
      ADAPTERS_FIELD(R, 13, localHistoryPrintNum),
      ADAPTERS_FIELD(R, 14, localHistoryPrintDevice),
      ADAPTERS_FIELD(R, 15, isVip),
  });
}

// Numbers 44 to 92 without gaps; maxWidth and maxPrintNum sit early here.
std::shared_ptr<const RecordLayout<PrinterInfoModel>> adaptersPrinterLayout() {
  using R = PrinterInfoModel;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 44, deviceName, kAdaptersRequired),
      ADAPTERS_FIELD(R, 45, deviceImg),
      ADAPTERS_FIELD(R, 46, paperCode),
      ADAPTERS_FIELD(R, 47, paperType),
      ADAPTERS_FIELD(R, 48, dpi),
      ADAPTERS_FIELD(R, 49, maxWidth),
      ADAPTERS_FIELD(R, 50, isEncrypt),
      ADAPTERS_FIELD(R, 51, isHalfInch),
      ADAPTERS_FIELD(R, 52, maxPrintNum),
      ADAPTERS_FIELD(R, 53, paperMinLength),
      ADAPTERS_FIELD(R, 54, paperMaxLength),
      ADAPTERS_FIELD(R, 55, defaultPaperType),
      ADAPTERS_FIELD(R, 56, defaultTemplateWidth),
      ADAPTERS_FIELD(R, 57, defaultTemplateHeight),
      ADAPTERS_FIELD(R, 58, defaultGap),
      ADAPTERS_FIELD(R, 59, defaultRotation),
      ADAPTERS_FIELD(R, 60, isCompression),
      ADAPTERS_FIELD(R, 61, compressionType),
      ADAPTERS_FIELD(R, 62, compressionParam),
      ADAPTERS_FIELD(R, 63, densityModel),
      ADAPTERS_FIELD(R, 64, command),
      ADAPTERS_FIELD(R, 65, canEnergy),
      ADAPTERS_FIELD(R, 66, energyShow),
      ADAPTERS_FIELD(R, 67, canSet),
      ADAPTERS_FIELD(R, 68, setting),
      ADAPTERS_FIELD(R, 69, canUpgrade),
      ADAPTERS_FIELD(R, 70, upgradeFirmwareVersion),
      ADAPTERS_FIELD(R, 71, compressionFirmwareVersion),
      ADAPTERS_FIELD(R, 72, settingFirmwareVersion),
      ADAPTERS_FIELD(R, 73, upgradeType),
      ADAPTERS_FIELD(R, 74, indexShow),
      ADAPTERS_FIELD(R, 75, allModule),
      ADAPTERS_FIELD(R, 76, platform),
      ADAPTERS_FIELD(R, 77, printingHeightJson),
      ADAPTERS_FIELD(R, 78, onlyOnePaper),
      ADAPTERS_FIELD(R, 79, defaultPaperName),
      ADAPTERS_FIELD(R, 80, printingHeightList),
      ADAPTERS_FIELD(R, 81, printingNonPaperNotify),
      ADAPTERS_FIELD(R, 82, templateTypeShowMode),
      ADAPTERS_FIELD(R, 83, sort),
      ADAPTERS_FIELD(R, 84, color),
      ADAPTERS_FIELD(R, 85, maxPicturePrintNum),
      ADAPTERS_FIELD(R, 86, printPictureWidth),
      ADAPTERS_FIELD(R, 87, printPictureHeight),
      ADAPTERS_FIELD(R, 88, effectivePrintingHeightUnit),
      ADAPTERS_FIELD(R, 89, effectivePrintingHeightValue),
      ADAPTERS_FIELD(R, 90, isGrayscalePrinting),
      ADAPTERS_FIELD(R, 91, grayscalePrintingVersion),
      ADAPTERS_FIELD(R, 92, lowBatteryThreshold),
  });
}

std::shared_ptr<const RecordLayout<PrintingHeightList>> adaptersHeightLayout() {
  using R = PrintingHeightList;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 2, labelHeight),
      ADAPTERS_FIELD(R, 3, printHeight),
  });
}

std::shared_ptr<const RecordLayout<CloudExcelItem>> adaptersExcelLayout() {
  using R = CloudExcelItem;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 0, userId),
      ADAPTERS_FIELD(R, 1, code),
      ADAPTERS_FIELD(R, 2, createTime),
      ADAPTERS_FIELD(R, 3, fileName),
      ADAPTERS_FIELD(R, 4, fileSize),
      ADAPTERS_FIELD(R, 5, id),
      ADAPTERS_FIELD(R, 6, originalName),
      ADAPTERS_FIELD(R, 7, size),
      ADAPTERS_FIELD(R, 8, timestamp),
      ADAPTERS_FIELD(R, 9, isLocalFile),
      ADAPTERS_FIELD(R, 11, kestoId),
      ADAPTERS_FIELD(R, 12, select),
      ADAPTERS_FIELD(R, 13, listViewId),
  });
}

std::shared_ptr<const RecordLayout<MateriaDataModel>> adaptersMaterialLayout() {
  using R = MateriaDataModel;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 0, id),
      ADAPTERS_FIELD(R, 1, width),
      ADAPTERS_FIELD(R, 2, height),
      ADAPTERS_FIELD(R, 3, density),
      ADAPTERS_FIELD(R, 4, favoriteNum),
      ADAPTERS_FIELD(R, 5, image),
      ADAPTERS_FIELD(R, 6, isMyFavorite),
      ADAPTERS_FIELD(R, 7, isVip),
      ADAPTERS_FIELD(R, 8, style),
      ADAPTERS_FIELD(R, 9, localAddHistotyTime),
      ADAPTERS_FIELD(R, 10, localHistotyId),
  });
}

std::shared_ptr<const RecordLayout<ResourceItem>> adaptersResourceLayout() {
  using R = ResourceItem;
  return adaptersLayout<R>({
      ADAPTERS_FIELD(R, 0, id, kAdaptersRequired),
      ADAPTERS_FIELD(R, 1, image, kAdaptersRequired),
      ADAPTERS_FIELD(R, 2, typeIds),
      ADAPTERS_FIELD(R, 3, isVip),
      ADAPTERS_FIELD(R, 4, isFrame),
      ADAPTERS_FIELD(R, 5, localAddHistotyTime),
  });
}

#undef ADAPTERS_FIELD

}  // namespace

TemplateModelAdapter::TemplateModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("TemplateModelAdapter"), adaptersTemplateLayout()) {}

UserModelAdapter::UserModelAdapter(std::shared_ptr<AccessTokenProtector> tokens)
    : RecordLayoutAdapter(kTypeId, QStringLiteral("UserModelAdapter"), adaptersUserLayout(std::move(tokens))) {}

LastOpenModelAdapter::LastOpenModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("LastOpenModelAdapter"), adaptersLastOpenLayout()) {}

PrinterInfoModelAdapter::PrinterInfoModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("PrinterInfoModelAdapter"), adaptersPrinterLayout()) {}

PrintingHeightListAdapter::PrintingHeightListAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("PrintingHeightListAdapter"), adaptersHeightLayout()) {}

CloudExcelItemAdapter::CloudExcelItemAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("CloudExcelItemAdapter"), adaptersExcelLayout()) {}

MateriaDataModelAdapter::MateriaDataModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("MateriaDataModelAdapter"), adaptersMaterialLayout()) {}

ResourceItemAdapter::ResourceItemAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("ResourceItemAdapter"), adaptersResourceLayout()) {}

void KestoRegistrar::registerAdapters(kesto::TypeRegistryImpl& store, std::shared_ptr<AccessTokenProtector> tokens) {
  store.registerAdapter<CloudExcelItem>(std::make_shared<const CloudExcelItemAdapter>());
  store.registerAdapter<LastOpenModel>(std::make_shared<const LastOpenModelAdapter>());
  store.registerAdapter<MateriaDataModel>(std::make_shared<const MateriaDataModelAdapter>());
  store.registerAdapter<PrinterInfoModel>(std::make_shared<const PrinterInfoModelAdapter>());
  store.registerAdapter<PrintingHeightList>(std::make_shared<const PrintingHeightListAdapter>());
  store.registerAdapter<ResourceItem>(std::make_shared<const ResourceItemAdapter>());
  store.registerAdapter<TemplateModel>(std::make_shared<const TemplateModelAdapter>());
  store.registerAdapter<UserModel>(std::make_shared<const UserModelAdapter>(std::move(tokens)));
}
