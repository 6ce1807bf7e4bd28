#pragma once
// The signed-in user: the user box's record and the user object of the
// cloud's replies. A non-empty accessToken means signed in.
#include "app/model/record/record.h"

// id must be present; fields that only a whole record from the service may
// change are kept by copyWith. isSubscribe reads as 1 when missing.
#define ZANTRO_USER_MODEL_FIELDS(F)                                                                              \
  F(qint64, id, "id", 0, rec::kRequired | rec::kKept | rec::boxField(21))                                        \
  F(QString, email, "email", {}, rec::kOptional | rec::boxField(22))                                             \
  F(QString, nickname, "nickname", {}, rec::kOptional | rec::boxField(23))                                       \
  F(QString, accessToken, "accessToken", {}, rec::kKept | rec::kHidden | rec::boxField(24))                      \
  F(QString, avatar, "avatar", {}, rec::kOptional | rec::boxField(25))                                           \
  F(qint64, emailVerification, "emailVerification", 0, rec::kOptional | rec::boxField(26))                       \
  F(qint64, isSubscribe, "isSubscribe", 1, rec::kOptional | rec::boxField(27))                                   \
  F(QString, language, "language", {}, rec::kOptional | rec::boxField(28))                                       \
  F(QString, systemLanguage, "systemLanguage", {}, rec::kKept | rec::boxField(29))                               \
  F(QString, sub, "sub", {}, rec::kKept | rec::boxField(30))                                                     \
  F(QString, uuid, "uuid", {}, rec::kKept | rec::boxField(31))                                                   \
  F(QString, amazonId, "amazonId", {}, rec::kOptional | rec::boxField(32))                                       \
  F(QString, appleId, "appleId", {}, rec::kOptional | rec::boxField(33))                                         \
  F(QString, facebookId, "facebookId", {}, rec::kOptional | rec::boxField(34))                                   \
  F(QString, googleId, "googleId", {}, rec::kOptional | rec::boxField(35))                                       \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(36))                                               \
  F(std::optional<QString>, verifyTime, "verifyTime", std::nullopt, rec::kOptional | rec::boxField(37))          \
  F(std::optional<QString>, subscribeRenewalStatus, "subscribeRenewalStatus", std::nullopt,                      \
    rec::kKept | rec::boxField(38))                                                                              \
  F(std::optional<QString>, vipEndTime, "vipEndTime", std::nullopt, rec::kOptional | rec::boxField(39))          \
  F(std::optional<qint64>, vipEndTimeStamp, "vipEndTimeStamp", std::nullopt, rec::kOptional | rec::boxField(40)) \
  F(std::optional<QString>, userSubscribeStatus, "userSubscribeStatus", std::nullopt,                            \
    rec::kOptional | rec::boxField(41))                                                                          \
  F(qint64, setCountryId, "setCountryId", 0, rec::kOptional | rec::boxField(42))                                 \
  F(qint64, isDesigner, "isDesigner", 0, rec::kKept | rec::boxField(43))

struct UserModel {
  ZANTRO_RECORD(UserModel, ZANTRO_USER_MODEL_FIELDS)

  // The record of nobody: what the user box gives when it holds none. Unlike
  // a record read from JSON, isSubscribe is 0 and verifyTime is "".
  static UserModel empty();
};

// Stands for the token in the text form, so no log line can show it.
inline constexpr const char* kUserModelTokenMask = rec::kHiddenText;
