#include "app/model/user_model.h"

// The text form differs from the common one only in hiding the token.
namespace {
template <class T>
void userModelAppendField(QString& out, bool& first, const char* name, const T& value) {
  if (std::string_view(name) == "accessToken")
    rec::appendField(out, first, name, QString::fromLatin1(kUserModelTokenMask));
  else
    rec::appendField(out, first, name, value);
}
}  // namespace

#define ZANTRO_USER_MODEL_TEXT(T, name, key, def, flags) userModelAppendField(text, first, #name, name);

UserModel UserModel::copyWith(const Changes& changes) const {
  UserModel copy = *this;
  ZANTRO_USER_MODEL_FIELDS(ZREC_DEFINE_COPY)
  return copy;
}

bool UserModel::operator==(const UserModel& other) const {
  if (this == &other) return true;
  ZANTRO_USER_MODEL_FIELDS(ZREC_DEFINE_EQ)
  return true;
}

size_t UserModel::hashCode() const {
  size_t h = ::rec::hashName(kRecordName);
  ZANTRO_USER_MODEL_FIELDS(ZREC_DEFINE_HASH)
  return h;
}

QString UserModel::toString() const {
  QString text = QStringLiteral("UserModel(");
  bool first = true;
  ZANTRO_USER_MODEL_FIELDS(ZANTRO_USER_MODEL_TEXT)
  return text + QLatin1Char(')');
}

rec::Json UserModel::toJson() const {
  rec::Json json = rec::Json::object();
  ZANTRO_USER_MODEL_FIELDS(ZREC_DEFINE_WRITE)
  return json;
}

ZANTRO_RECORD_DEFINE_READER(UserModel, ZANTRO_USER_MODEL_FIELDS)

#undef ZANTRO_USER_MODEL_TEXT

UserModel UserModel::empty() {
  UserModel u;
  u.isSubscribe = 0;
  u.verifyTime = QString();
  return u;
}
