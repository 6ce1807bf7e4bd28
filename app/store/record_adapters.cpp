/*
 * Builds the field layout of each record kind and hands it, with a type id and a name, to the
 * adapter's base class. The layouts come from the models' field-list macros, so a field is
 * described once, beside its model. The user record takes a separate path, because its token field
 * is swapped for one that seals and unseals. KestoRegistrar then creates the adapters and
 * registers them, and is the one place here that passes the token protector in.
 */
#include "app/store/record_adapters.h"

#include "app/store/engine/kesto.h"

using kesto::LayoutRule;
using kesto::RecordLayout;

namespace {
namespace file_local {

// Defines an overload of layoutOf for one record kind. FIELDS applies the field macro to the
// kind's fields, which fills the local vector; the macro reaches that vector by name, so "fields"
// has to keep its name here and in userLayout.
#define BOX_LAYOUT(Type, FIELDS)                                            \
  std::shared_ptr<const RecordLayout<Type>> layoutOf(const Type*) {         \
    using Record = Type;                                                    \
    std::vector<RecordLayout<Record>::Field> fields;                        \
    FIELDS(ZANTRO_BOX_LAYOUT_FIELD)                                         \
    return std::make_shared<const RecordLayout<Record>>(std::move(fields)); \
  }

// A record kind that uses layout<R>() needs a line here, and the lines must stay above that
// template, or its call to layoutOf will not find them. UserModel has none because userLayout
// builds its layout.
BOX_LAYOUT(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)
BOX_LAYOUT(LastOpenModel, ZANTRO_LAST_OPEN_MODEL_FIELDS)
BOX_LAYOUT(PrinterInfoModel, ZANTRO_PRINTER_INFO_MODEL_FIELDS)
BOX_LAYOUT(PrintingHeightList, ZANTRO_PRINTING_HEIGHT_LIST_FIELDS)
BOX_LAYOUT(CloudExcelItem, ZANTRO_CLOUD_EXCEL_ITEM_FIELDS)
BOX_LAYOUT(MaterialDataModel, ZANTRO_MATERIAL_DATA_MODEL_FIELDS)
BOX_LAYOUT(ResourceItem, ZANTRO_RESOURCE_ITEM_FIELDS)

#undef BOX_LAYOUT

template <class R>
std::shared_ptr<const RecordLayout<R>> layout() {
  // The null pointer is never read; its type alone selects the overload.
  return layoutOf(static_cast<const R*>(nullptr));
}

// The token is kept sealed; the rest follows the record's field list.
std::shared_ptr<const RecordLayout<UserModel>> userLayout(std::shared_ptr<AccessTokenProtector> tokens) {
  using Record = UserModel;
  std::vector<RecordLayout<Record>::Field> fields;
  // Fills in the whole list first, accessToken included, so that the replacement below can take
  // over the number and rule the list gives that field.
  ZANTRO_USER_MODEL_FIELDS(ZANTRO_BOX_LAYOUT_FIELD)
  kesto::replaceBoxField<Record>(fields, "accessToken", [&tokens](int number, LayoutRule rule) {
    // Both inner lambdas capture the shared pointer by value, so the protector lives as long as
    // the field that uses it.
    return kesto::layoutTextField<Record>(
        number, "accessToken", &Record::accessToken, rule,
        [tokens](const QString& token) { return tokens->protect(token); },
        [tokens](const QString& stored) { return tokens->unprotect(stored); });
  });
  return std::make_shared<const RecordLayout<Record>>(std::move(fields));
}

}  // namespace file_local
}  // namespace

TemplateModelAdapter::TemplateModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("TemplateModelAdapter"), file_local::layout<TemplateModel>()) {}

UserModelAdapter::UserModelAdapter(std::shared_ptr<AccessTokenProtector> tokens)
    : RecordLayoutAdapter(kTypeId, QStringLiteral("UserModelAdapter"), file_local::userLayout(std::move(tokens))) {}

LastOpenModelAdapter::LastOpenModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("LastOpenModelAdapter"), file_local::layout<LastOpenModel>()) {}

PrinterInfoModelAdapter::PrinterInfoModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("PrinterInfoModelAdapter"), file_local::layout<PrinterInfoModel>()) {}

PrintingHeightListAdapter::PrintingHeightListAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("PrintingHeightListAdapter"),
                          file_local::layout<PrintingHeightList>()) {}

CloudExcelItemAdapter::CloudExcelItemAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("CloudExcelItemAdapter"), file_local::layout<CloudExcelItem>()) {}

MaterialDataModelAdapter::MaterialDataModelAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("MateriaDataModelAdapter"), file_local::layout<MaterialDataModel>()) {
}

ResourceItemAdapter::ResourceItemAdapter()
    : RecordLayoutAdapter(kTypeId, QStringLiteral("ResourceItemAdapter"), file_local::layout<ResourceItem>()) {}

void KestoRegistrar::registerAdapters(kesto::TypeRegistryImpl& store, std::shared_ptr<AccessTokenProtector> tokens) {
  store.registerAdapter<CloudExcelItem>(std::make_shared<const CloudExcelItemAdapter>());
  store.registerAdapter<LastOpenModel>(std::make_shared<const LastOpenModelAdapter>());
  store.registerAdapter<MaterialDataModel>(std::make_shared<const MaterialDataModelAdapter>());
  store.registerAdapter<PrinterInfoModel>(std::make_shared<const PrinterInfoModelAdapter>());
  store.registerAdapter<PrintingHeightList>(std::make_shared<const PrintingHeightListAdapter>());
  store.registerAdapter<ResourceItem>(std::make_shared<const ResourceItemAdapter>());
  store.registerAdapter<TemplateModel>(std::make_shared<const TemplateModelAdapter>());
  // The one adapter that needs the protector; the pointer is moved because this is its last use.
  store.registerAdapter<UserModel>(std::make_shared<const UserModelAdapter>(std::move(tokens)));
}
