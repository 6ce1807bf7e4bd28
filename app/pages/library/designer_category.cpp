#include "app/pages/library/designer_category.h"

#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"

#include <qcoro/qcorosignal.h>

DesignerCategoryViewModel::DesignerCategoryViewModel(NetService* net, QObject* parent) : QObject(parent), net_(net) {}

QCoro::Task<QList<CategoryModel>> DesignerCategoryViewModel::state() {
  const QPointer<DesignerCategoryViewModel> self(this);
  // A copy: the list stays for the next caller. GCC 12 moves from whatever
  // a co_return names unless it is the coroutine's own object (a member,
  // `*p`, `a.b`, a non-const reference all lose their value), so coroutines
  // return a local copy of anything they do not own.
  QList<CategoryModel> out;
  if (loaded_) {
    out = types_;
    co_return out;
  }
  if (!reading_) {
    auto reading = read();
    co_await reading;
  }
  // Another caller started the read: its end is ours.
  while (self && !self->loaded_) co_await qCoro(self.data(), &DesignerCategoryViewModel::changed);
  if (self) out = self->types_;
  co_return out;
}

QCoro::Task<void> DesignerCategoryViewModel::read() {
  const QPointer<DesignerCategoryViewModel> self(this);
  reading_ = true;
  QList<CategoryModel> types;
  bool failed = false;
  if (net_) {
    auto asking = NetServiceTemplate::getDeskTemplateTypeList(*net_);
    CloudOutcome<QList<CategoryModel>> got = cloudPageRows(co_await asking);
    if (got) {
      types = std::move(got).value();
    } else {
      llog().e(QStringLiteral("desk template types: ") + failureText(got.failure()));
      failed = true;
    }
  }
  if (!self) co_return;
  types_ = std::move(types);
  failed_ = failed;
  loaded_ = true;
  reading_ = false;
  emit changed();
}

DesignerSystemTypeVM::NewSizeModel DesignerSystemTypeVM::NewSizeModel::copyWith(const Changes& c) const {
  NewSizeModel m = *this;
  if (c.langID) m.langID = *c.langID;
  if (c.langStr) m.langStr = *c.langStr;
  if (c.templateTypeMap) m.templateTypeMap = *c.templateTypeMap;
  return m;
}

void DesignerSystemTypeVM::updateLang(const QString& langID, const QString& langStr) {
  state_ = state_.copyWith({.langID = langID, .langStr = langStr, .templateTypeMap = std::nullopt});
  emit changed();
}

void DesignerSystemTypeVM::updateTemplateType(qint64 id, const QString& name) {
  QList<QPair<qint64, QString>> types = state_.templateTypeMap;
  const auto chosen = std::find_if(types.begin(), types.end(), [id](const auto& t) { return t.first == id; });
  if (chosen != types.end())
    types.erase(chosen);
  else
    types << qMakePair(id, name);
  state_ = state_.copyWith({.langID = std::nullopt, .langStr = std::nullopt, .templateTypeMap = types});
  emit changed();
}
