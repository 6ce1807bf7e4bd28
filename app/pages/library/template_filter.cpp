/*
 * Decides which templates a list shows and in what order, and holds the user's choices for it. The
 * view model keeps a working state and a last committed one: size picks change the working state
 * and reach the lists only through updateLast, while useLast drops them again. The sort order and
 * the search text take effect without that step. filterModel itself keeps no state and works from
 * the inputs it is handed.
 */
#include "app/pages/library/template_filter.h"

#include "app/controls/text_editing_controller.h"
#include "app/core/json_writer.h"
#include "app/pages/print/printer_models.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <stdexcept>

namespace {

double sizePart(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok) throw std::invalid_argument("Invalid double: " + text.toStdString());
  return value;
}

// The fallback text puts the largest unit first and pads with zeros, so comparing it as text gives
// the order in time. A template without any time gets an empty key, which sorts last when newest
// come first.
QString timeTextOf(const TemplateModel& t) {
  if (!t.updateTime.isEmpty()) return t.updateTime;
  if (!t.createTime.isEmpty()) return t.createTime;
  if (t.updateTimeStamp != 0)
    return QDateTime::fromMSecsSinceEpoch(t.updateTimeStamp).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  return {};
}

// Matches both ways: the search "label 40" also keeps a template named "label", and a template
// with an empty name passes every search. The search has to be in lower case already, as inputs()
// makes it.
bool passesName(const TemplateModel& t, const QString& search) {
  if (search.isEmpty()) return true;
  const QString name = t.name.toLower();
  return name.contains(search) || search.contains(name);
}

}  // namespace

QString templateSizeText(double width, double height) {
  return QString::fromStdString(jsonNumberText(width)) + u'x' + QString::fromStdString(jsonNumberText(height));
}

// Compares numbers, not text, so "40x30" matches an entry "40.0x30". Entries are read in order,
// and one that is not two numbers ends the search with false unless an earlier one matched.
bool compareSizeWithList(const QString& size, const QStringList& list) {
  try {
    const QStringList parts = size.split(u'x');
    if (parts.size() != 2) return false;
    const double w = sizePart(parts[0]), h = sizePart(parts[1]);
    for (const QString& entry : list) {
      const QStringList e = entry.split(u'x');
      if (e.size() != 2) return false;
      if (sizePart(e[0]) == w && sizePart(e[1]) == h) return true;
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << QString::fromUtf8("解析错误: ") + QString::fromUtf8(e.what());
  }
  return false;
}

QList<TemplateModel> filterModel(const QList<TemplateModel>& models, const TemplateFilterInputs& inputs) {
  struct Keyed {
    QString key;
    // Points into the caller's list, which must stay unchanged until the copies are made; this way
    // the sort moves only keys and pointers.
    const TemplateModel* model;
  };
  const bool byName = inputs.sort == 2 || inputs.sort == 3;
  std::vector<Keyed> passing;
  passing.reserve(size_t(models.size()));
  for (const TemplateModel& t : models) {
    if (!inputs.sizes.isEmpty() && !compareSizeWithList(templateSizeText(t.width, t.height), inputs.sizes)) continue;
    if (!passesName(t, inputs.search)) continue;
    if (!print::deviceMatches(t.device, inputs.deviceName)) continue;
    passing.push_back({byName ? t.name : timeTextOf(t), &t});
  }
  // 0 is time descending, 1 time ascending, 2 name ascending and 3 name descending. Names compare
  // by character code, so "Zoo" comes before "apple" in ascending order.
  const bool descending = inputs.sort == 0 || inputs.sort == 3;
  // Both directions use a strict comparison, as std::sort requires. The sort is not stable, so
  // templates with equal keys have no fixed order among themselves.
  std::sort(passing.begin(), passing.end(),
            [descending](const Keyed& a, const Keyed& b) { return descending ? b.key < a.key : a.key < b.key; });
  QList<TemplateModel> out;
  out.reserve(qsizetype(passing.size()));
  for (const Keyed& k : passing) out.push_back(*k.model);
  return out;
}

QString sortImageOf(qint64 sort) {
  switch (sort) {
    case 1: return QStringLiteral("assets/icons/time_up@3x.png");
    case 2: return QStringLiteral("assets/icons/name_atoz@3x.png");
    case 3: return QStringLiteral("assets/icons/name_ztoa@3x.png");
    default: return QStringLiteral("assets/icons/time_down@3x.png");
  }
}

TemplateFilterViewModel::TemplateFilterViewModel(QObject* parent)
    : QObject(parent), search_(new TextEditingController(QString(), this)) {}

QString TemplateFilterViewModel::currentSearchName() const { return search_->text(); }

void TemplateFilterViewModel::publish(TemplateDataFilterModel next) {
  state_ = std::move(next);
  emit changed();
}

void TemplateFilterViewModel::selectName(const QString& text) {
  publish(state_.copyWith({.searchName = text.toLower()}));
}

// With existDelete a second pick of a size removes it; without it the call only ever adds, and a
// size already present changes nothing and emits nothing.
void TemplateFilterViewModel::selectSize(const QString& size, bool existDelete) {
  QStringList sizes = state_.sizeList;
  if (sizes.contains(size)) {
    if (!existDelete) return;
    sizes.removeAll(size);
  } else {
    sizes.push_back(size);
  }
  publish(state_.copyWith({.sizeList = sizes}));
}

void TemplateFilterViewModel::cleanSizeList() { publish(state_.copyWith({.sizeList = QStringList()})); }

void TemplateFilterViewModel::setSort(qint64 sort) { publish(state_.copyWith({.sort = sort})); }

// Emits although the working state is unchanged, because title() and inputs() read the committed
// sizes.
void TemplateFilterViewModel::updateLast() {
  last_ = state_;
  emit changed();
}

// Restores the whole committed state, so a sort order set since the last updateLast goes back too.
void TemplateFilterViewModel::useLast() { publish(last_); }

void TemplateFilterViewModel::cleanAllData() {
  // Reset before publish, so that listeners find both states cleared on the one signal.
  last_ = TemplateDataFilterModel();
  publish(TemplateDataFilterModel());
}

QString TemplateFilterViewModel::title() const {
  return last_.sizeList.isEmpty() ? QStringLiteral("home_allSize") : last_.sizeList.join(QStringLiteral(", "));
}

// Sizes come from the committed state but the sort from the working one, so open size picks do not
// affect a list while a new sort order does.
TemplateFilterInputs TemplateFilterViewModel::inputs(const QString& deviceName) const {
  return {
      .sizes = last_.sizeList, .search = currentSearchName().toLower(), .sort = state_.sort, .deviceName = deviceName};
}
