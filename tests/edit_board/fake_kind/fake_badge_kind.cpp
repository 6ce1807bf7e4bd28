#include "edit_board/fake_kind/fake_badge_kind.h"

#include "app/core/identifiers.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/framed_content.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_painters.h"

#include <QLabel>
#include <stdexcept>
#include <string>

ZANTRO_RECORD_DEFINE(FakeBadge, FAKE_BADGE_FIELDS)
ZANTRO_RECORD_DEFINE_READER(FakeBadge, FAKE_BADGE_FIELDS)

namespace {

// The model: a shade outside 0..3 is a stored code no one knows. It counts
// as a picture (the top bar's mirror acts on it).
RibbonKindSpec<FakeBadge> badgeSpec() {
  return {
      .type = fakebadge::kType,
      .code = fakebadge::kCode,
      .traits = {.picture = true},
      .make = [] { return FakeBadge{.shade = 1, .ribbonUUID = uuidV4()}; },
      .checkStoredCodes =
          [](const FakeBadge& m) {
            if (m.shade < 0 || m.shade > 3) throw std::invalid_argument("Invalid shade: " + std::to_string(m.shade));
          },
  };
}

// The renderer: the box filled with the badge's ink.
class BadgePainter final : public render::KindPainter {
 public:
  void paint(QPainter& painter, const render::SceneElement&, const render::PaintContext& ctx) const override {
    painter.fillRect(ctx.contentRect, fakebadge::kInk);
  }
};

// Its handles follow its model: a badge of the darkest shade offers all
// eight, any other its corners.
void badgeFacts(render::HandleFacts& f, const RibbonModel& model) {
  if (const auto* m = model.getIf<FakeBadge>()) f.form = m->shade;
}
render::HandleSet badgeHandles(const render::HandleFacts& f, double, bool) {
  return {true, f.form == fakebadge::kDarkest, f.form == fakebadge::kDarkest, f.form == fakebadge::kDarkest,
          f.form == fakebadge::kDarkest};
}

// The editing state: the decoded badge held as a framed content.
using BadgeContent = FramedContent<FakeBadge, RibbonType(fakebadge::kCode)>;

FakeBadge readBadge(const QString& data) { return FakeBadge::fromJson(rec::parseObject(data, FakeBadge::kRecordName)); }

void checkBadge(const FakeBadge& m) { badgeSpec().checkStoredCodes(m); }

QWidget* badgePanel(const RibbonPanelContext&) {
  auto* panel = new QLabel;
  panel->setObjectName(QString::fromLatin1(fakebadge::kPanelName));
  return panel;
}

}  // namespace

void registerFakeBadgeKind(const ElementKindTables& t) {
  t.model.add(badgeSpec());
  render::KindEntry entry;
  entry.painter = std::make_shared<BadgePainter>();
  entry.handles = badgeHandles;
  entry.readFacts = badgeFacts;
  t.painters.add(fakebadge::kType, std::move(entry));
  board::ElementHooks hooks;
  hooks.onTapSelf = [](board::BoardCanvas&, qint64, const QPointF&) {};  // a press on the selected badge
  t.boardHooks.add(fakebadge::kType, std::move(hooks));
  t.panels.add(fakebadge::kType, &badgePanel);
  t.editing.add(framedEditKind<BadgeContent>(fakebadge::kType, &readBadge, &checkBadge));
  // On the bar between the 2-D code and the image, a new badge at once.
  t.insertBar.add(fakebadge::kType,
                  InsertBarEntry{.order = fakebadge::kBarOrder,
                                 .key = QString::fromLatin1(fakebadge::kBarKey),
                                 .icon = QString::fromLatin1(fakebadge::kBarIcon),
                                 .add = [](::OpenBoard& board) {
                                   const QString data = rec::compactText(badgeSpec().make().toJson());
                                   addToBoard(&board, ribbonTransformTool().makeBaseModel(data, fakebadge::kCode));
                                 }});
}
