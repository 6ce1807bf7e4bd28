/*
 * Loads the countries, keeps the full list with its selection, and shows a filtered copy in a
 * dialog that saves the choice to the account. Once the list is there, selecting and filtering
 * each publish a new shown list and emit a change, on which the dialog redraws. Typed text and row
 * clicks go back into the list model, so the dialog holds no selection of its own. Because the
 * selection is kept in the full list, it survives a filter that hides the chosen row. Saving reads
 * it, waits for the view model and then closes the dialog.
 */
#include "app/pages/auth/country_list.h"

#include "app/controls/control_bases.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/screen_manage.h"
#include "app/pages/auth/account_assets.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"
#include "platform/pictures/picture_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CountryListVM::CountryListVM(NetService& net, qint64 openingId, QObject* parent)
    : QObject(parent), net_(net), openingId_(openingId) {
  auto task = build();
  (void)task;
}

QCoro::Task<void> CountryListVM::build() {
  // The model belongs to the dialog body and may be destroyed while the request is pending, so no
  // member is touched after the wait until this pointer has been checked.
  QPointer<CountryListVM> self(this);
  CloudOutcome<QList<CountryModel>> list = co_await NetServiceUser::getCountryList(net_);
  if (!self) co_return;
  if (!list) {
    phase_ = Phase::error;
    Q_EMIT changed();
    co_return;
  }
  all_ = std::move(list).value();
  phase_ = Phase::ready;
  publish(all_);
  // The rows appear first and the opening country is selected 200 ms later. The guard covers a
  // dialog closed within that time.
  AppTimer::instance().singleShot(200, [self] {
    if (self) self->selectId(self->openingId_);
  });
}

// Taken by value, so publishing all_ leaves the full list in place while the copy is moved into
// shown_.
void CountryListVM::publish(QList<CountryModel> list) {
  shown_ = std::move(list);
  Q_EMIT changed();
}

// Rewrites the flag of every country, which clears the previous choice. With ids 1, 2 and 3 and 2
// selected, selectId(3) leaves 3 alone selected; an id that is not in the list leaves nothing
// selected.
void CountryListVM::selectId(qint64 id) {
  if (all_.isEmpty()) return;
  for (CountryModel& c : all_) c = c.copyWith({.select = c.id == id});
  // shown_ holds copies with the old flags, so it is rebuilt from all_. The stored filter is
  // already lower case and passes through filterName unchanged.
  if (!filter_.isEmpty())
    filterName(filter_);
  else
    publish(all_);
}

// The text is stored before the list is tested, so a later selectId applies it even if it came
// while the list was empty.
void CountryListVM::filterName(const QString& text) {
  filter_ = text.toLower();
  if (filter_.isEmpty()) {
    publish(all_);
    return;
  }
  if (all_.isEmpty()) return;
  QList<CountryModel> out;
  for (const CountryModel& c : all_) {
    const QString name = c.countryName.toLower();
    // The match works both ways and ignores case: "chi" finds China, and so does the longer "china
    // mainland", because it contains the whole name. An empty name would pass any filter.
    if (name.contains(filter_) || filter_.contains(name)) out << c;
  }
  publish(out);
}

std::optional<CountryModel> CountryListVM::getSelectModel() const {
  for (const CountryModel& c : all_)
    if (c.select) return c;
  return std::nullopt;
}

// Matching here is case-sensitive, unlike the filter: typing "ch" finds China but colours only its
// "h". Each character is escaped on its own, so a name with "&" or "<" cannot break the markup.
QString countryNameHtml(const QString& name, const QString& search) {
  QString html;
  for (const QChar c : name) {
    const QString piece = QString(c).toHtmlEscaped();
    html += search.contains(c) ? QStringLiteral("<span style='color:%1'>%2</span>").arg(kThemeColor.name(), piece)
                               : QStringLiteral("<span style='color:#000000'>%1</span>").arg(piece);
  }
  return html;
}

namespace {
int cpx(double n) { return int(uiRatio(n)); }

class CountryDialogBody : public QWidget {
 public:
  CountryDialogBody(UserInfoViewModel& vm, qint64 openingId) : vm_(&vm) {
    setObjectName(QStringLiteral("countryDialogBody"));
    // Parented to the body, so the model and its pending load end with the dialog.
    state_ = new CountryListVM(vm.service(), openingId, this);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(cpx(20), cpx(16), cpx(20), cpx(16));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("countrySearch"));
    search_->setClearButtonEnabled(true);
    search_->setFont(appFont(15));
    search_->setFixedHeight(cpx(40));
    search_->hide();
    col_->addWidget(search_);
    listArea_ = new QScrollArea(this);
    listArea_->setWidgetResizable(true);
    listArea_->setFrameShape(QFrame::NoFrame);
    col_->addWidget(listArea_, 1);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* cancel = authButton(QStringLiteral("button_cancel"), true, buttons_);
    ok_ = authButton(QStringLiteral("button_ok"), false, buttons_);
    row->addWidget(cancel);
    row->addWidget(ok_);
    col_->addWidget(buttons_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->filterName(t); });
    connect(cancel, &QPushButton::clicked, this, [] { dismissDialog(QString::fromLatin1(kCountryDialogTag)); });
    connect(ok_, &QPushButton::clicked, this, [this] { save(); });
    connect(state_, &CountryListVM::changed, this, [this] { redraw(); });
    // The model began loading in its constructor, before the signal was connected, so its present
    // state is drawn here directly.
    redraw();
  }

 private:
  // Brings the widgets in line with the model. Rows are rebuilt when the ids or the search text
  // differ from what is on screen: going from "c" to "ch" rebuilds even if the same countries
  // match, since the coloured characters change.
  void redraw() {
    const bool ready = state_->phase() == CountryListVM::Phase::ready;
    search_->setVisible(ready);
    const auto& list = state_->shown();
    QList<qint64> ids;
    for (const CountryModel& c : list) ids << c.id;
    if (ready && !list.isEmpty() && ids == shownIds_ && search_->text() == shownSearch_) {
      // Only the selection moved: the rows stay (a click's own row is not
      // deleted under it, and the list keeps its scroll position).
      for (const CountryModel& c : list) markRow(listArea_->widget()->findChild<QPushButton*>(rowName(c.id)), c.select);
    } else {
      // The scroll area deletes its previous content and takes ownership of the new one, so old
      // rows need no cleanup.
      listArea_->setWidget(listContent(ready));
      // Outside the ready phase the remembered ids are cleared, so the next filled list is sure to
      // be built rather than matched against rows that do not exist.
      shownIds_ = ready ? ids : QList<qint64>{};
      shownSearch_ = search_->text();
    }
    buttons_->setVisible(ready && !list.isEmpty());
    // The selection is looked up in the full list, so OK stays enabled when the filter hides the
    // chosen country but still shows others.
    ok_->setEnabled(state_->getSelectModel().has_value());
  }

  static QString rowName(qint64 id) { return QStringLiteral("country_") + QString::number(id); }

  // The check icon on the selected row, none on the others.
  static void markRow(QPushButton* row, bool selected) {
    if (!row) return;
    QLabel* check = row->findChild<QLabel*>(QStringLiteral("countryCheck"));
    if (!selected) {
      // check may be null here, and deleting null does nothing, so an unmarked row needs no test.
      delete check;
      return;
    }
    if (check) return;
    check = new QLabel(row);
    check->setObjectName(QStringLiteral("countryCheck"));
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->setPixmap(accountPicture(kIsVellumo ? QStringLiteral(":/assets/icons/select@2x.png")
                                               : QStringLiteral(":/assets/zantro/icons/select@2x.png"),
                                    cpx(20)));
    // The cast relies on listContent giving each row a QHBoxLayout before it calls markRow.
    static_cast<QHBoxLayout*>(row->layout())->addWidget(check);
  }

  // Returns a widget without a parent; redraw hands it to the scroll area, which then owns it.
  // Outside the ready phase it is the loading or the empty box, and a filter without matches gives
  // the "noData" box.
  QWidget* listContent(bool ready) {
    if (!ready) return state_->phase() == CountryListVM::Phase::loading ? loadingBoxWidget() : nullBoxWidget();
    if (state_->shown().isEmpty()) {
      NullBoxOptions empty;
      empty.title = QStringLiteral("noData");
      return nullBoxWidget(empty);
    }
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto& list = state_->shown();
    for (qsizetype i = 0; i < list.size(); ++i) {
      const CountryModel c = list[i];
      auto* row = new QPushButton(content);
      row->setObjectName(rowName(c.id));
      row->setFlat(true);
      row->setFixedHeight(cpx(44));
      row->setStyleSheet(i + 1 < list.size()
                             ? QStringLiteral("QPushButton { border: none; border-bottom: 1px solid #E8E8E8; }")
                             : QStringLiteral("QPushButton { border: none; }"));
      auto* line = new QHBoxLayout(row);
      auto* name = new QLabel(countryNameHtml(c.countryName, search_->text()), row);
      name->setObjectName(QStringLiteral("countryName"));
      name->setTextFormat(Qt::RichText);
      name->setFont(appFont(15));
      // A rich-text label takes the press for its own text handling: the
      // row under it is what a click chooses.
      name->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->addWidget(name, 1);
      markRow(row, c.select);
      // The id is copied for the click handler because selecting replaces the model's lists while
      // the row lives on.
      const qint64 id = c.id;
      connect(row, &QPushButton::clicked, this, [this, id] { state_->selectId(id); });
      rows->addWidget(row);
    }
    rows->addStretch(1);
    return content;
  }

  void save() {
    const auto chosen = state_->getSelectModel();
    if (!chosen || !vm_) return;
    auto run = [](QPointer<UserInfoViewModel> vmArg, qint64 idArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      if (vmArg) co_await UserInfoViewModelEX::setCountryId(*vmArg, idArg);
      // The loading box is on top and goes first, then the country dialog is closed by its tag.
      dismissTopDialog();
      dismissDialog(QString::fromLatin1(kCountryDialogTag));
    };
    auto task = run(vm_, chosen->id);
    (void)task;
  }

  QPointer<UserInfoViewModel> vm_;
  CountryListVM* state_ = nullptr;
  QVBoxLayout* col_ = nullptr;
  QLineEdit* search_ = nullptr;
  QScrollArea* listArea_ = nullptr;
  QWidget* buttons_ = nullptr;
  QPushButton* ok_ = nullptr;
  QList<qint64> shownIds_;  // the rows the list holds, in order
  QString shownSearch_;     // and the search text their names are marked for
};
}  // namespace

void showCountryDialog(UserInfoViewModel& vm, qint64 setCountryId) {
  auto* layer = DialogLayer::instance();
  if (!layer) return;
  auto* body = new CountryDialogBody(vm, setCountryId);
  PublicDialogArgs args;
  args.width = 500;
  args.height = 600;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kCountryDialogTag)); };
  layer->showDialog(publicDialogWidget(body, QStringLiteral("countryRegion"), args),
                    LayerDialogOptions{QString::fromLatin1(kCountryDialogTag), false});
}
