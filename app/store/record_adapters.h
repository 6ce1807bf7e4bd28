#pragma once
// The record adapters of the application's boxes and their stored layouts
// (type ids 0 to 7). Field numbers are fixed per record kind and not
// contiguous; each table writes every one of its fields.
#include "app/model/cloud_excel_item.h"
#include "app/model/last_open_model.h"
#include "app/model/materia_data_model.h"
#include "app/model/printer_info_model.h"
#include "app/model/resource_item.h"
#include "app/model/template_model.h"
#include "app/model/user_model.h"
#include "app/store/access_token_protector.h"
#include "app/store/record_layout.h"

class TemplateModelAdapter final : public kesto::RecordLayoutAdapter<TemplateModel> {
 public:
  static constexpr int kTypeId = 0;
  TemplateModelAdapter();
};

// The access token is stored only sealed (see AccessTokenProtector).
class UserModelAdapter final : public kesto::RecordLayoutAdapter<UserModel> {
 public:
  static constexpr int kTypeId = 1;
  explicit UserModelAdapter(std::shared_ptr<AccessTokenProtector> tokens);
};

class LastOpenModelAdapter final : public kesto::RecordLayoutAdapter<LastOpenModel> {
 public:
  static constexpr int kTypeId = 2;
  LastOpenModelAdapter();
};

// Its printing-height rows nest as records of PrintingHeightListAdapter.
class PrinterInfoModelAdapter final : public kesto::RecordLayoutAdapter<PrinterInfoModel> {
 public:
  static constexpr int kTypeId = 3;
  PrinterInfoModelAdapter();
};

class PrintingHeightListAdapter final : public kesto::RecordLayoutAdapter<PrintingHeightList> {
 public:
  static constexpr int kTypeId = 4;
  PrintingHeightListAdapter();
};

class CloudExcelItemAdapter final : public kesto::RecordLayoutAdapter<CloudExcelItem> {
 public:
  static constexpr int kTypeId = 5;
  CloudExcelItemAdapter();
};

class MaterialDataModelAdapter final : public kesto::RecordLayoutAdapter<MaterialDataModel> {
 public:
  static constexpr int kTypeId = 6;
  MaterialDataModelAdapter();
};

class ResourceItemAdapter final : public kesto::RecordLayoutAdapter<ResourceItem> {
 public:
  static constexpr int kTypeId = 7;
  ResourceItemAdapter();
};

struct KestoRegistrar {
  // The eight adapters in the order the store expects them: type ids 5, 2,
  // 6, 3, 4, 7, 0, 1.
  static void registerAdapters(kesto::TypeRegistryImpl& store, std::shared_ptr<AccessTokenProtector> tokens);
};
