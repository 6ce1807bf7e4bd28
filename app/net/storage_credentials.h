#pragma once
// Temporary object-storage credentials as the cloud service hands them out.
// The secret and the security token never show in the text form.
#include "app/model/record/record.h"

#define ZANTRO_STORAGE_CREDENTIALS_FIELDS(F)                                        \
  F(QString, accessKeyId, "accessKeyId", {}, rec::kRequired)                        \
  F(QString, accessKeySecret, "accessKeySecret", {}, rec::kRequired | rec::kHidden) \
  F(QString, assumedRoleId, "assumedRoleId", {}, rec::kRequired)                    \
  F(QString, bucket, "bucket", {}, rec::kRequired)                                  \
  F(QString, domain, "domain", {}, rec::kRequired)                                  \
  F(QString, endpoint, "endpoint", {}, rec::kRequired)                              \
  F(QString, folder, "folder", {}, rec::kRequired)                                  \
  F(QString, requestId, "requestId", {}, rec::kRequired)                            \
  F(QString, securityToken, "securityToken", {}, rec::kRequired | rec::kHidden)     \
  F(qint64, expiration, "expiration", 0, rec::kRequired)

struct StorageCredentials {
  ZANTRO_RECORD(StorageCredentials, ZANTRO_STORAGE_CREDENTIALS_FIELDS)
};

// {"ret", "msg", "data": StorageCredentials}, all three required.
#define ZANTRO_STORAGE_CREDENTIALS_RESPONSE_FIELDS(F) \
  F(qint64, ret, "ret", 0, rec::kRequired)            \
  F(QString, msg, "msg", {}, rec::kRequired)          \
  F(StorageCredentials, data, "data", {}, rec::kRequired)

struct StorageCredentialsResponse {
  ZANTRO_RECORD(StorageCredentialsResponse, ZANTRO_STORAGE_CREDENTIALS_RESPONSE_FIELDS)
};
