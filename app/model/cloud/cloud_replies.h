/*
 * Turns each reply or request body into a plain struct from one field list: a macro hands type,
 * member name, JSON key, default and flags to F, and ZANTRO_RECORD expands that list inside the
 * struct. Rows are declared before the page or reply that holds them, since an outer record names
 * them as the type of its own fields. A typical reply has ret, msg and data, with the payload
 * under data. Flags decide how strict reading is: a kRequired key has to be there, while the
 * others fall back to the default in the list. Changing a default therefore changes what a silent
 * reply means.
 */
#pragma once
// Records of the cloud service's replies and request bodies that the
// operations of the cloud client decode or send: template pages and sizes,
// label papers, categories, banners, the version check, share requests,
// and resource categories. Each comes from one field list. A reply's lists,
// its "msg", a page's counts and a row's preview may be missing or null (read
// as empty or 0; a template page's callers use only its rows): the service
// leaves them out, and one such gap must not lose the reply.
#include "app/model/record/record.h"
#include "app/model/template_model.h"

// One template row of a page; copyWith changes device, userId and isVip.
#define ZANTRO_TEMPLATE_DETAILS_FIELDS(F)                       \
  F(qint64, id, "id", 0, rec::kRequired | rec::kKept)           \
  F(QString, preview, "preview", {}, rec::kKept)                \
  F(QString, name, "name", {}, rec::kRequired | rec::kKept)     \
  F(double, width, "width", 0.0, rec::kRequired | rec::kKept)   \
  F(double, height, "height", 0.0, rec::kRequired | rec::kKept) \
  F(qint64, version, "version", 0, rec::kKept)                  \
  F(double, gap, "gap", 0.0, rec::kKept)                        \
  F(qint64, updateTimeStamp, "updateTimeStamp", 0, rec::kKept)  \
  F(qint64, userId, "userId", 0, rec::kOptional)                \
  F(QString, paperCode, "paperCode", {}, rec::kKept)            \
  F(qint64, paperType, "paperType", 0, rec::kKept)              \
  F(qint64, rotation, "rotation", 0, rec::kKept)                \
  F(QString, updateTime, "updateTime", {}, rec::kKept)          \
  F(QString, createTime, "createTime", {}, rec::kKept)          \
  F(QString, ribbonData, "ribbonData", {}, rec::kKept)          \
  F(qint64, cableLength, "cableLength", 0, rec::kKept)          \
  F(qint64, cableRotation, "cableRotation", 0, rec::kKept)      \
  F(qint64, isCable, "isCable", 0, rec::kKept)                  \
  F(bool, hasBg, "hasBg", false, rec::kKept)                    \
  F(bool, isGap, "isGap", false, rec::kKept)                    \
  F(qint64, isVip, "isVip", 0, rec::kOptional)                  \
  F(QString, bgColorImgStr, "bgColorImgStr", {}, rec::kKept)    \
  F(qint64, isLengthFixed, "isLengthFixed", 1, rec::kKept)      \
  F(QString, device, "device", {}, rec::kOptional)              \
  F(QString, dev, "dev", {}, rec::kKept)
// A row needs id, name, width and height; other keys fall back to their defaults. Mind
// isLengthFixed, which reads as 1 when the key is absent, while the other numbers read as 0. The
// yes/no values are of two kinds: hasBg and isGap are bool, but isCable, isVip and isLengthFixed
// are integers and are compared as such.
struct TemplateDetails {
  ZANTRO_RECORD(TemplateDetails, ZANTRO_TEMPLATE_DETAILS_FIELDS)
};

// The counts fall back to 0 on their own, so a total of 0 can stand beside a filled rows list.
// Whether the page holds anything is decided by rows, not by total or pageCount.
#define ZANTRO_NET_TEMPLATE_REQ_DATA_FIELDS(F)                \
  F(qint64, total, "total", 0, rec::kOptional)                \
  F(QList<TemplateDetails>, rows, "rows", {}, rec::kOptional) \
  F(qint64, pageCount, "pageCount", 0, rec::kOptional)
struct NetTemplateReqData {
  ZANTRO_RECORD(NetTemplateReqData, ZANTRO_NET_TEMPLATE_REQ_DATA_FIELDS)
};

// Here data is required although every field inside it is optional. A reply with "data": {} reads
// as a page without rows, whereas one that has no data key at all is not accepted as a page.
#define ZANTRO_NET_TEMPLATE_REQ_FIELDS(F)    \
  F(qint64, ret, "ret", 0, rec::kRequired)   \
  F(QString, msg, "msg", {}, rec::kOptional) \
  F(NetTemplateReqData, data, "data", {}, rec::kRequired)
struct NetTemplateReq {
  ZANTRO_RECORD(NetTemplateReq, ZANTRO_NET_TEMPLATE_REQ_FIELDS)
};

// The answer for a single template carries the full TemplateModel instead of the short
// TemplateDetails row. There is no sensible empty template to fall back to, so data is required
// and only msg may be left out.
#define ZANTRO_NET_TEMPLATE_INFO_REQ_FIELDS(F)       \
  F(TemplateModel, data, "data", {}, rec::kRequired) \
  F(QString, msg, "msg", {}, rec::kOptional)         \
  F(qint64, ret, "ret", 0, rec::kRequired)
struct NetTemplateInfoReq {
  ZANTRO_RECORD(NetTemplateInfoReq, ZANTRO_NET_TEMPLATE_INFO_REQ_FIELDS)
};

// The two measures and idString have to be present, because a size without them could not be
// offered or matched. Only isAllSize may be absent, and it then reads as false.
#define ZANTRO_TEMPLATE_SIZE_MODEL_FIELDS(F)           \
  F(double, width, "width", 0.0, rec::kRequired)       \
  F(double, height, "height", 0.0, rec::kRequired)     \
  F(QString, idString, "idString", {}, rec::kRequired) \
  F(bool, isAllSize, "isAllSize", false, rec::kOptional)
struct TemplateSizeModel {
  ZANTRO_RECORD(TemplateSizeModel, ZANTRO_TEMPLATE_SIZE_MODEL_FIELDS)
};

// Unlike in NetTemplateReq, data is the list itself and may be missing. A missing list and an
// empty one look the same afterwards, so a caller that must tell them apart has only ret and msg
// to go by.
#define ZANTRO_TEMPLATE_SIZE_RESPONSE_FIELDS(F)                 \
  F(QList<TemplateSizeModel>, data, "data", {}, rec::kOptional) \
  F(QString, msg, "msg", {}, rec::kOptional)                    \
  F(qint64, ret, "ret", 0, rec::kRequired)
struct TemplateSizeResponse {
  ZANTRO_RECORD(TemplateSizeResponse, ZANTRO_TEMPLATE_SIZE_RESPONSE_FIELDS)
};

// As in TemplateSizeModel, isAllSize may be left out and reads as false, while id and typeName
// must come with the row.
#define ZANTRO_LABEL_TYPE_MODEL_FIELDS(F)              \
  F(qint64, id, "id", 0, rec::kRequired)               \
  F(QString, typeName, "typeName", {}, rec::kRequired) \
  F(bool, isAllSize, "isAllSize", false, rec::kOptional)
struct LabelTypeModel {
  ZANTRO_RECORD(LabelTypeModel, ZANTRO_LABEL_TYPE_MODEL_FIELDS)
};

// Nothing is required here, so even an empty object decodes, giving a label with width and height
// 0 and id 0. Code that scales or divides by these measures has to allow for 0. Note that hasBg is
// an integer here but a bool in TemplateDetails, so copying it across needs a conversion. The text
// modelType and the list modelTypeList are separate keys, and filling one does not fill the other.
#define ZANTRO_LABEL_MODEL_FIELDS(F)                                 \
  F(double, labelWidth, "labelWidth", 0.0, rec::kOptional)           \
  F(double, labelHeight, "labelHeight", 0.0, rec::kOptional)         \
  F(qint64, cableLength, "cableLength", 0, rec::kOptional)           \
  F(qint64, cableRotation, "cableRotation", 0, rec::kOptional)       \
  F(QString, code, "code", {}, rec::kOptional)                       \
  F(double, gap, "gap", 0.0, rec::kOptional)                         \
  F(qint64, hasBg, "hasBg", 0, rec::kOptional)                       \
  F(qint64, id, "id", 0, rec::kOptional)                             \
  F(QString, image, "image", {}, rec::kOptional)                     \
  F(qint64, isCable, "isCable", 0, rec::kOptional)                   \
  F(QString, labelType, "labelType", {}, rec::kOptional)             \
  F(QString, modelType, "modelType", {}, rec::kOptional)             \
  F(QStringList, modelTypeList, "modelTypeList", {}, rec::kOptional) \
  F(QString, name, "name", {}, rec::kOptional)                       \
  F(qint64, rotation, "rotation", 0, rec::kOptional)                 \
  F(qint64, type, "type", 0, rec::kOptional)                         \
  F(QStringList, bg, "bg", {}, rec::kOptional)
struct LabelModel {
  ZANTRO_RECORD(LabelModel, ZANTRO_LABEL_MODEL_FIELDS)
};

// One category with its sub-categories; copyWith replaces id, parentName and
// children.
struct CategoryModel;
// The children are of the same record type, so one field list describes a tree of any depth; QList
// allows this because it keeps its elements on the heap. parentName and image are std::optional,
// which keeps "not given" (nullopt) apart from an empty text. pid and parentId are two independent
// keys, and both read as 0 when absent.
#define ZANTRO_CATEGORY_MODEL_FIELDS(F)                                             \
  F(qint64, id, "id", 0, rec::kRequired)                                            \
  F(QString, name, "name", {}, rec::kRequired | rec::kKept)                         \
  F(qint64, pid, "pid", 0, rec::kKept)                                              \
  F(qint64, parentId, "parentId", 0, rec::kKept)                                    \
  F(std::optional<QString>, parentName, "parentName", std::nullopt, rec::kOptional) \
  F(QList<CategoryModel>, children, "children", {}, rec::kOptional)                 \
  F(std::optional<QString>, image, "image", std::nullopt, rec::kKept)
struct CategoryModel {
  ZANTRO_RECORD(CategoryModel, ZANTRO_CATEGORY_MODEL_FIELDS)
};

// The list under data holds the top categories, with their sub-categories nested in children. A
// reply without data gives an empty list; only ret is required at this level.
#define ZANTRO_CATEGORY_MODEL_REQ_FIELDS(F)  \
  F(qint64, ret, "ret", 0, rec::kRequired)   \
  F(QString, msg, "msg", {}, rec::kOptional) \
  F(QList<CategoryModel>, data, "data", {}, rec::kOptional)
struct CategoryModelReq {
  ZANTRO_RECORD(CategoryModelReq, ZANTRO_CATEGORY_MODEL_REQ_FIELDS)
};
// A reply's text (a JSON object); throws rec::ReadError.
CategoryModelReq categoryModelFromJson(const QString& text);

// Only id and image are needed to show a banner. The remaining fields are std::optional, so a
// caller can tell an absent value from a given one: a missing intervalTime is nullopt, while a
// sent 0 stays 0. Test them before use, as reading an empty optional with * is undefined
// behaviour.
#define ZANTRO_BANNER_FIELDS(F)                                                        \
  F(qint64, id, "id", 0, rec::kRequired)                                               \
  F(QString, image, "image", {}, rec::kRequired)                                       \
  F(std::optional<QString>, link, "link", std::nullopt, rec::kOptional)                \
  F(std::optional<qint64>, intervalTime, "intervalTime", std::nullopt, rec::kOptional) \
  F(std::optional<qint64>, linkType, "linkType", std::nullopt, rec::kOptional)         \
  F(std::optional<QString>, remark, "remark", std::nullopt, rec::kOptional)            \
  F(std::optional<QString>, title, "title", std::nullopt, rec::kOptional)
struct Banner {
  ZANTRO_RECORD(Banner, ZANTRO_BANNER_FIELDS)
};

// Same shape as the category reply: ret is required, and a missing data list means there are no
// banners to show.
#define ZANTRO_BANNER_RESPONSE_FIELDS(F)             \
  F(QList<Banner>, data, "data", {}, rec::kOptional) \
  F(QString, msg, "msg", {}, rec::kOptional)         \
  F(qint64, ret, "ret", 0, rec::kRequired)
struct BannerResponse {
  ZANTRO_RECORD(BannerResponse, ZANTRO_BANNER_RESPONSE_FIELDS)
};
// A reply's text (a JSON object); throws rec::ReadError.
BannerResponse bannerResponseFromJson(const QString& text);

// These keys are read directly at this record's level, with no ret or msg among them. showDialog
// defaults to true while hasNewVersion defaults to false, so an empty object means "no new
// version" although showDialog is set; showDialog alone does not tell that an update exists.
// version is a text and versionNum a number, and neither is derived from the other.
#define ZANTRO_VERSION_MODEL_FIELDS(F)                                     \
  F(QString, content, "content", {}, rec::kOptional)                       \
  F(bool, hasNewVersion, "hasNewVersion", false, rec::kOptional)           \
  F(QString, installPackagePath, "installPackagePath", {}, rec::kOptional) \
  F(QString, os, "os", {}, rec::kOptional)                                 \
  F(QString, releaseDate, "releaseDate", {}, rec::kOptional)               \
  F(QString, version, "version", {}, rec::kOptional)                       \
  F(QString, currentVersion, "currentVersion", {}, rec::kOptional)         \
  F(qint64, versionNum, "versionNum", 0, rec::kOptional)                   \
  F(bool, showDialog, "showDialog", true, rec::kOptional)
struct VersionModel {
  ZANTRO_RECORD(VersionModel, ZANTRO_VERSION_MODEL_FIELDS)
};

// templateId is a text here while TemplateDetails::id is a qint64, so a caller starting from a row
// has to convert it. An unset dev stays nullopt and is distinct from an empty text.
#define ZANTRO_SHARE_CODE_BY_ID_MODEL_FIELDS(F)                       \
  F(std::optional<QString>, dev, "dev", std::nullopt, rec::kOptional) \
  F(QString, devId, "devId", {}, rec::kOptional)                      \
  F(QString, templateId, "templateId", {}, rec::kOptional)
struct ShareCodeByIdModel {
  ZANTRO_RECORD(ShareCodeByIdModel, ZANTRO_SHARE_CODE_BY_ID_MODEL_FIELDS)
};

// Two defaults differ from those of TemplateDetails: version starts at 6 instead of 0, and
// isLengthFixed at 0 instead of 1. When a body is built from a template row, both have to be
// copied explicitly, or the values silently change. dev and paperCode can be nullopt, unlike the
// plain texts beside them.
#define ZANTRO_SHARE_CODE_BY_DEV_ID_MODEL_FIELDS(F)                               \
  F(double, width, "width", 0.0, rec::kOptional)                                  \
  F(double, height, "height", 0.0, rec::kOptional)                                \
  F(QString, accessKeyId, "accessKeyId", {}, rec::kOptional)                      \
  F(qint64, cableLength, "cableLength", 0, rec::kOptional)                        \
  F(qint64, cableRotation, "cableRotation", 0, rec::kOptional)                    \
  F(std::optional<QString>, dev, "dev", std::nullopt, rec::kOptional)             \
  F(QString, devId, "devId", {}, rec::kOptional)                                  \
  F(double, gap, "gap", 0.0, rec::kOptional)                                      \
  F(qint64, isCable, "isCable", 0, rec::kOptional)                                \
  F(qint64, isLengthFixed, "isLengthFixed", 0, rec::kOptional)                    \
  F(QString, name, "name", {}, rec::kOptional)                                    \
  F(std::optional<QString>, paperCode, "paperCode", std::nullopt, rec::kOptional) \
  F(qint64, paperType, "paperType", 0, rec::kOptional)                            \
  F(QString, preview, "preview", {}, rec::kOptional)                              \
  F(QString, ribbonData, "ribbonData", {}, rec::kOptional)                        \
  F(qint64, rotation, "rotation", 0, rec::kOptional)                              \
  F(qint64, version, "version", 6, rec::kOptional)                                \
  F(qint64, isVip, "isVip", 0, rec::kOptional)
// The order of the field list is not the order of the request body, which shareCodeByDevIdToMap
// settles. A key added to the list has to appear there too, since that function promises the same
// keys.
struct ShareCodeByDevIdModel {
  ZANTRO_RECORD(ShareCodeByDevIdModel, ZANTRO_SHARE_CODE_BY_DEV_ID_MODEL_FIELDS)
};
// The request body: the same keys in the service's own order.
rec::Json shareCodeByDevIdToMap(const ShareCodeByDevIdModel& model);

// One category of the frame or the resource catalog.
#define ZANTRO_RESOURCE_TYPE_FIELDS(F)   \
  F(qint64, id, "id", 0, rec::kRequired) \
  F(QString, name, "name", {}, rec::kRequired)
// Both fields are required, so a decoded category has an id and a name from the service and never
// just the defaults.
struct ResourceType {
  ZANTRO_RECORD(ResourceType, ZANTRO_RESOURCE_TYPE_FIELDS)
};
