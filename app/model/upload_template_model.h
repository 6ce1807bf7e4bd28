#pragma once
// The result of uploading one template to the cloud.
#include <QString>
#include <optional>

// canUpload only passes between the file check and the rest of an upload; no
// caller ever receives it.
enum class UploadTemplateRet { failed, success, canUpload, noimage };

struct UploadTemplateRetInfo {
  int code;
  const char* title;
  const char* message;
};
UploadTemplateRetInfo info(UploadTemplateRet ret);
// "UploadTemplateRet.noimage"
QString enumText(UploadTemplateRet ret);

struct UploadTemplateModel {
  UploadTemplateRet ret = UploadTemplateRet::failed;
  std::optional<QString> name;  // the template's name, with noimage only
  bool operator==(const UploadTemplateModel&) const = default;
};
