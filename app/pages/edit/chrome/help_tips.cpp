/*
 * Pages through the help tips and, for colour printers, edits the label's background picture.
 * Panels on the same template id share one tip model, and the widget replaces its whole content
 * when the tip, the language or the background string changes. Adding and cropping both find the
 * template's folder, get a local picture file and open the crop dialog; the cropped file then goes
 * to setBackground, which copies it into that folder and updates the template inside an edit step.
 * These coroutines check the board again after waiting, since it may have been closed meanwhile.
 */
#include "app/pages/edit/chrome/help_tips.h"

#include "app/controls/qz_text_style.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/chrome/edit_tool.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/edit/state/printer_facts.h"
#include "app/pages/edit/state/template_settings.h"
#include "app/pages/edit/state/web_pictures.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

// ---- EditHelpVM -------------------------------------------------------------------------

EditHelpVM::EditHelpVM(QString templateId, QObject* parent) : QObject(parent), templateId_(std::move(templateId)) {
  // Keys are numbered from 1 while index_ counts from 0, so index 0 is editor_helpTips1 and index
  // 22 is editor_helpTips23. The list must not be empty, because first() here and the modulo in
  // next() both rely on it.
  for (int i = 1; i <= kTipCount; ++i) tips_ << QStringLiteral("editor_helpTips%1").arg(i);
  state_ = tips_.first();
}

void EditHelpVM::next() {
  // The modulo wraps the last tip to the first: from index 22 of 23, (22 + 1) % 23 gives 0.
  index_ = (index_ + 1) % tips_.size();
  state_ = tips_[index_];
  // Emitted only after index and key are both set, because rebuild() reads state() directly from
  // its slot.
  emit changed();
}

std::shared_ptr<EditHelpVM> EditHelpVM::watch(const QString& templateId) {
  // "editHelpVMProvider": held only by the panels that show it.
  static QHash<QString, std::weak_ptr<EditHelpVM>> family;
  // lock() fails for an id never seen and for one whose panels are all gone. An expired entry
  // stays in the map until the next call for that id overwrites it.
  if (auto alive = family.value(templateId).lock()) return alive;
  auto vm = std::make_shared<EditHelpVM>(templateId);
  family.insert(templateId, vm);
  return vm;
}

// ---- buildTextSpans ----------------------------------------------------------------------

QList<TipSpan> buildTextSpans(const QString& text) {
  // The character class excludes the closing bracket and line breaks, so a match ends at the first
  // "]": "[A] + [B]" gives two matches, not one long one. An empty "[]" matches too.
  static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]\\n\\r]*?\\]"));
  const QColor black = Qt::black;
  const QColor blue = QColor::fromRgba(0xFF2196F3);
  QList<TipSpan> spans;
  qsizetype cursor = 0;
  auto it = bracketed.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    // Plain text between matches becomes a black run; the test avoids an empty run when a bracket
    // opens the text or directly follows another. For "Press [Ctrl + C] now" the match spans 6 to
    // 16, so the runs are "Press ", "[Ctrl + C]" and " now".
    if (m.capturedStart() > cursor) spans.push_back({text.mid(cursor, m.capturedStart() - cursor), black});
    spans.push_back({m.captured(), blue});
    cursor = m.capturedEnd();
  }
  // Adds the text after the last match. Empty input still yields one empty black run, so callers
  // never get an empty list.
  if (cursor < text.size() || spans.isEmpty()) spans.push_back({text.mid(cursor), black});
  return spans;
}

namespace {

QString helpSpansHtml(const QList<TipSpan>& spans) {
  QString html;
  // Escaping makes "<" or "&" in a tip show as plain characters instead of being read as markup by
  // the rich-text label.
  for (const TipSpan& s : spans)
    html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(s.color.name(), s.text.toHtmlEscaped());
  return html;
}

// The learning picture: a label with a few element outlines.
class HelpIllustration : public QWidget {
 public:
  HelpIllustration() { setFixedSize(qRound(uiRatio(250)), qRound(uiRatio(160))); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // adjusted() adds its arguments to the edges, so the right and bottom insets must be negative.
    // At a scale of 1 the 250 x 160 widget leaves a 210 x 130 label.
    const QRectF label = QRectF(rect()).adjusted(uiRatio(20), uiRatio(15), -uiRatio(20), -uiRatio(15));
    p.setPen(QPen(kColorGreyAEAEAE, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(label, uiRatio(8), uiRatio(8));
    p.setPen(QPen(kThemeColor, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(label.left() + label.width() * 0.1, label.top() + label.height() * 0.15, label.width() * 0.55,
                      label.height() * 0.25));
    p.setPen(Qt::NoPen);
    p.setBrush(kColorGreyE8E8E8);
    // Bars start every 7% of the label's width and are 3.5% wide, so each gap equals a bar. The
    // sixth starts at 45% and ends at 48.5%, inside the label.
    for (int i = 0; i < 6; ++i)
      p.drawRect(QRectF(label.left() + label.width() * (0.1 + i * 0.07), label.top() + label.height() * 0.55,
                        label.width() * 0.035, label.height() * 0.3));
  }
};

}  // namespace

// ---- EditLearningWidget -------------------------------------------------------------------

EditLearningWidget::EditLearningWidget(OpenBoard& board, QWidget* parent)
    : QWidget(parent), board_(board), vm_(EditHelpVM::watch(board.templateModel().localUUID)) {
  setObjectName(QStringLiteral("EditLearningWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(vm_.get(), &EditHelpVM::changed, this, &EditLearningWidget::rebuild);
  // The template model may be absent; the panel then still shows its tips but does not follow
  // background changes.
  if (EditTemplateViewModel* t = board_.templateViewModel()) {
    lastBg_ = t->state().bgColorImgStr;
    connect(t, &EditTemplateViewModel::changed, this, [this] {
      EditTemplateViewModel* vm = board_.templateViewModel();
      // The signal also arrives for other template changes. Comparing with the last string limits
      // rebuilding to background changes, which decide the set of buttons offered. The model is
      // fetched again here rather than captured.
      if (!vm || vm->state().bgColorImgStr == lastBg_) return;
      lastBg_ = vm->state().bgColorImgStr;
      rebuild();
    });
  }
  rebuild();
}

EditLearningWidget::~EditLearningWidget() = default;

QString EditLearningWidget::shownTip() const { return tip_ ? tip_->text() : QString(); }

void EditLearningWidget::changeEvent(QEvent* e) {
  // Texts are resolved while the content is built, so a new language needs a full rebuild.
  if (e->type() == QEvent::LanguageChange) rebuild();
  QWidget::changeEvent(e);
}

void EditLearningWidget::rebuild() {
  // The click on Next reaches this point through next() and changed(), while the old button is
  // still handling it. The old content is therefore hidden at once but deleted later; deleting it
  // here would destroy the button inside its own callback.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The old block goes away with the old content, and a new one is made only for colour printers.
  // Without this reset showsBackgroundBlock() could report a dying widget.
  bgBlock_ = nullptr;
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const TemplateModel t = board_.getLastState();
  if (isColorPrinter(t.device)) {
    bgBlock_ = new QWidget(content_);
    bgBlock_->setObjectName(QStringLiteral("mainImageBlock"));
    auto* block = new QVBoxLayout(bgBlock_);
    block->setContentsMargins(0, 0, 0, 0);
    block->addWidget(new TextLocalize(QStringLiteral("mainImage"), {.fontSize = 16}));
    auto* row = new QHBoxLayout;
    // Guards the button callbacks, so one that runs after the panel is gone does nothing.
    const QPointer<EditLearningWidget> self(this);
    auto button = [&](const QString& icon, const QString& key, std::function<void()> action) {
      TopMenuToolBtnOptions o;
      o.imageW = uiRatio(30);
      o.imageH = uiRatio(30);
      auto* b = topMenuToolBtn(icon, std::move(action), key, o);
      b->setObjectName(QStringLiteral("bg:") + key);
      row->addWidget(b);
    };
    // A set background can be cleared, changed or cropped, an empty one only added. Change and add
    // share one method because setBackground() overwrites whatever value was there.
    if (!t.bgColorImgStr.isEmpty()) {
      button(chromeIcon(QStringLiteral("button_clean")), QStringLiteral("button_clean"), [self] {
        if (self) self->clearMainBgImage();
      });
      button(chromeIcon(QStringLiteral("changeImage")), QStringLiteral("changeImage"), [self] {
        if (self) self->addMainBgImage();
      });
      button(chromeIcon(QStringLiteral("crop")), QStringLiteral("crop"), [self] {
        if (self) self->cropMainBgImage();
      });
    } else {
      button(chromeIcon(QStringLiteral("add")), QStringLiteral("add"), [self] {
        if (self) self->addMainBgImage();
      });
    }
    row->addStretch(1);
    block->addLayout(row);
    column->addWidget(bgBlock_);
    column->addSpacing(qRound(uiRatio(20)));
  } else {
    column->addSpacing(qRound(uiRatio(90)));
  }

  auto* heading = new TextLocalize(QStringLiteral("editor_noSelectRibbon"),
                                   {.fontSize = 18, .textAlign = Qt::AlignHCenter | Qt::AlignVCenter});
  column->addWidget(heading);
  tip_ = new QLabel(content_);
  tip_->setObjectName(QStringLiteral("helpTip"));
  tip_->setTextFormat(Qt::RichText);
  tip_->setWordWrap(true);
  tip_->setAlignment(Qt::AlignCenter);
  tip_->setFont(appTextStyle({.fontSize = 14}).font());
  tip_->setText(helpSpansHtml(buildTextSpans(controlsMessage(vm_->state()))));
  tip_->setFixedHeight(qRound(uiRatio(60)));
  column->addWidget(tip_);
  // The callback holds the model weakly, leaving its lifetime to the panels; lock() then keeps it
  // alive for the duration of next().
  const std::weak_ptr<EditHelpVM> weakVm = vm_;
  auto* next = new CaptionButton(QStringLiteral("button_next"),
                                 [weakVm] {
                                   if (auto vm = weakVm.lock()) vm->next();
                                 },
                                 {.background = Qt::white, .textColor = kThemeColor, .fontSize = 18, .radius = 6});
  next->setObjectName(QStringLiteral("button_next"));
  next->setFixedSize(qRound(uiRatio(200)), qRound(uiRatio(45)));
  column->addWidget(next, 0, Qt::AlignHCenter);
  column->addSpacing(qRound(uiRatio(20)));
  column->addWidget(new HelpIllustration, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

void EditLearningWidget::clearMainBgImage() {
  EditTemplateViewModel* t = board_.templateViewModel();
  EditAllRibbon* list = board_.allRibbon();
  if (!t || !list) return;
  // The empty string goes both to the template update and to the step's background option. Keep
  // the two values equal, as setBackground() does with the copied path.
  editStep(list, [&] { EditTemplateSettings::updateBgColorImgStr(*t, QString()); }, {.background = QString()});
}

void EditLearningWidget::setBackground(const QString& croppedPath) {
  const QPointer<EditLearningWidget> self(this);
  OpenBoard* board = &board_;
  const QPointer<OpenBoard> alive(board);
  // The lambda captures nothing on purpose: it is destroyed when this method returns, while the
  // coroutine may still be suspended. Its parameters are copied into the coroutine's own frame and
  // stay valid. The returned task is not awaited, so errors have to be caught and logged inside.
  auto apply = [](QPointer<OpenBoard> boardAlive, QString cropped) -> QCoro::Task<void> {
    try {
      if (!boardAlive || !boardAlive->templateViewModel()) co_return;
      const TemplateSaveResult<QString> folder = boardAlive->templateViewModel()->getDirPath();
      if (!folder) {
        llog().e(QStringLiteral("background picture not set: %1").arg(failureText(folder.failure())));
        co_return;
      }
      // The cropped file is copied into the template's folder first, and only the copy's path is
      // stored. If copying fails, the previous background stays as it was.
      const FileToolResult<QString> copied = co_await FileToolEX::copyFile(cropped, *folder);
      if (!copied) {
        llog().e(QStringLiteral("background picture not set: %1").arg(failureText(copied.failure())));
        co_return;
      }
      const QString copy = *copied;
      // The board, its template model or its element list may have gone during the copy, so all
      // three are tested again before the edit.
      if (!boardAlive || !boardAlive->templateViewModel() || !boardAlive->allRibbon()) co_return;
      editStep(boardAlive->allRibbon(),
               [&] { EditTemplateSettings::updateBgColorImgStr(*boardAlive->templateViewModel(), copy); },
               {.background = copy});
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("background picture not set: %1").arg(QString::fromUtf8(e.what())));
    }
  };
  apply(alive, croppedPath);
}

void EditLearningWidget::addMainBgImage() {
  EditorPictures* pictures = editorServices().pictures();
  if (!pictures) {
    logMissingService("pictures");
    return;
  }
  const QPointer<EditLearningWidget> selfRef(this);
  const QPointer<OpenBoard> boardRef(&board_);
  // As in setBackground(), the guarded pointers are passed as parameters so that they outlive this
  // call.
  auto run = [](QPointer<EditLearningWidget> self, QPointer<OpenBoard> board) -> QCoro::Task<void> {
    try {
      if (!board || !board->templateViewModel()) co_return;
      const TemplateSaveResult<QString> folder = board->templateViewModel()->getDirPath();
      if (!folder) {
        llog().e(QStringLiteral("background picture: %1").arg(failureText(folder.failure())));
        co_return;
      }
      const std::optional<ImageToolData> picked = co_await editTool().selectImage(*folder);
      // A failed picker, a cancelled one, an empty path and a vanished file all end quietly with
      // the background unchanged.
      if (!picked || picked->isCancelled || picked->path.isEmpty() || !QFileInfo::exists(picked->path)) co_return;
      // QImageReader returns an invalid size of -1 x -1 for a file it cannot read, so such a file
      // is dropped before the crop dialog.
      const QSize size = QImageReader(picked->path).size();
      if (size.width() <= 0 || size.height() <= 0) co_return;
      if (!board || !editorServices().pictures()) co_return;
      // Read after the picker closes, so the ratio follows the label's current size. A 60 x 30
      // label gives 2; a height of 0 falls back to 1 instead of dividing by zero.
      const TemplateModel t = board->getLastState();
      const double ratio = t.height > 0 ? t.width / t.height : 1;
      editorServices().pictures()->cropImageDialog(picked->path, ratio, [self](const QString& cropped) {
        // If the panel has closed by the time the crop is confirmed, the result is ignored.
        if (self) self->setBackground(cropped);
      });
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("background picture: %1").arg(QString::fromUtf8(e.what())));
    }
  };
  run(selfRef, boardRef);
}

void EditLearningWidget::cropMainBgImage() {
  if (!editorServices().pictures()) {
    logMissingService("pictures");
    return;
  }
  const QPointer<EditLearningWidget> selfRef(this);
  const QPointer<OpenBoard> boardRef(&board_);
  auto run = [](QPointer<EditLearningWidget> self, QPointer<OpenBoard> board) -> QCoro::Task<void> {
    try {
      if (!board || !board->templateViewModel()) co_return;
      const TemplateModel t = board->getLastState();
      QString path = t.bgColorImgStr;
      const TemplateSaveResult<QString> folder = board->templateViewModel()->getDirPath();
      if (!folder) {
        llog().e(QStringLiteral("background crop: %1").arg(failureText(folder.failure())));
        co_return;
      }
      // A web picture is first downloaded into the template's folder, because the crop dialog is
      // given a local file.
      if (isWebPictureAddress(path)) {
        showLoadingLocalize();
        const std::optional<QString> local = co_await downloadWebPicture(path, *folder);
        // Closed before the result is tested, so a download that returns nothing also removes the
        // loading display.
        dismissDialog(QString::fromLatin1(kLoadingTag));
        if (!local) co_return;
        path = *local;
      } else {
        // Only a picture inside the template's own folder is opened.
        const std::optional<QString> local = board::resolveLocalPicture(path, *folder);
        if (!local) {
          llog().e(QStringLiteral("background crop: the picture is not in the template's folder"));
          co_return;
        }
        path = *local;
      }
      // The download may have taken a while, so both the board and the picture service are tested
      // again. The ratio still comes from the template state read before it.
      if (!board || !editorServices().pictures()) co_return;
      const double ratio = t.height > 0 ? t.width / t.height : 1;
      editorServices().pictures()->cropImageDialog(path, ratio, [self](const QString& cropped) {
        if (self) self->setBackground(cropped);
      });
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("background crop: %1").arg(QString::fromUtf8(e.what())));
    }
  };
  run(selfRef, boardRef);
}
