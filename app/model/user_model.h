#pragma once
// The signed-in user: the user box's record and the user object of the
// cloud's replies. A non-empty accessToken means signed in.
#include "app/model/record/record.h"

// id must be present; fields that only a whole record from the service may
// change are kept by copyWith. isSubscribe reads as 1 when missing.
#define ZANTRO_USER_MODEL_FIELDS(F)                                                          \
  F(qint64, id, "id", 0, rec::kRequired | rec::kKept)                                        \
  F(QString, email, "email", {}, rec::kOptional)                                             \
  F(QString, nickname, "nickname", {}, rec::kOptional)                                       \
  F(QString, accessToken, "accessToken", {}, rec::kKept | rec::kHidden)                      \
  F(QString, avatar, "avatar", {}, rec::kOptional)                                           \
  F(qint64, emailVerification, "emailVerification", 0, rec::kOptional)                       \
  F(qint64, isSubscribe, "isSubscribe", 1, rec::kOptional)                                   \
  F(QString, language, "language", {}, rec::kOptional)                                       \
  F(QString, systemLanguage, "systemLanguage", {}, rec::kKept)                               \
  F(QString, sub, "sub", {}, rec::kKept)                                                     \
  F(QString, uuid, "uuid", {}, rec::kKept)                                                   \
  F(QString, amazonId, "amazonId", {}, rec::kOptional)                                       \
  F(QString, appleId, "appleId", {}, rec::kOptional)                                         \
  F(QString, facebookId, "facebookId", {}, rec::kOptional)                                   \
  F(QString, googleId, "googleId", {}, rec::kOptional)                                       \
  F(qint64, isVip, "isVip", 0, rec::kOptional)                                               \
  F(std::optional<QString>, verifyTime, "verifyTime", std::nullopt, rec::kOptional)          \
  F(std::optional<QString>, subscribeRenewalStatus, "subscribeRenewalStatus", std::nullopt,  \
    rec::kKept)                                                                              \
  F(std::optional<QString>, vipEndTime, "vipEndTime", std::nullopt, rec::kOptional)          \
  F(std::optional<qint64>, vipEndTimeStamp, "vipEndTimeStamp", std::nullopt, rec::kOptional) \
  F(std::optional<QString>, userSubscribeStatus, "userSubscribeStatus", std::nullopt,        \
    rec::kOptional)                                                                          \
  F(qint64, setCountryId, "setCountryId", 0, rec::kOptional)                                 \
  F(qint64, isDesigner, "isDesigner", 0, rec::kKept)

struct UserModel {
  ZANTRO_RECORD(UserModel, ZANTRO_USER_MODEL_FIELDS)

  // The record of nobody: what the user box gives when it holds none. Unlike
  // a record read from JSON, isSubscribe is 0 and verifyTime is "".
  static UserModel empty();
};

// Stands for the token in the text form, so no log line can show it.
inline constexpr const char* kUserModelTokenMask = rec::kHiddenText;
