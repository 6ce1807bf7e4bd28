/*
 * Maps each upload result to a numeric code with two text keys, and to its enum name as text.
 */
#include "app/model/upload_template_model.h"

UploadTemplateRetInfo info(UploadTemplateRet ret) {
  switch (ret) {
    case UploadTemplateRet::failed: return {-1, "uploadFailed", "uploadFailed"};
    case UploadTemplateRet::success: return {0, "uploadSuccess", "uploadSuccess"};
    case UploadTemplateRet::canUpload: return {1, "canUpload", ""};
    // Shares its title with failed; the code 3 and the message tell the two apart.
    case UploadTemplateRet::noimage: return {3, "uploadFailed", "imageFileBad"};
  }
  // Reached only by a value outside the enum, which then counts as failed. Without a default
  // label, compilers can warn when a new enumerator has no case.
  return {-1, "uploadFailed", "uploadFailed"};
}

QString enumText(UploadTemplateRet ret) {
  switch (ret) {
    case UploadTemplateRet::failed: return QStringLiteral("UploadTemplateRet.failed");
    case UploadTemplateRet::success: return QStringLiteral("UploadTemplateRet.success");
    case UploadTemplateRet::canUpload: return QStringLiteral("UploadTemplateRet.canUpload");
    case UploadTemplateRet::noimage: return QStringLiteral("UploadTemplateRet.noimage");
  }
  return {};
}
