/*
 * Loads six cursors into a shared table of optional slots and hands them out by fixed index. The
 * order of the specs ties everything together: intCustomMouse fills slot i from spec i, and each
 * iconCursor function reads its slot by number. A slot that has not been filled yields the arrow,
 * so the getters work before loading and after a failed load.
 */
#include "app/core/custom_mouse.h"

#include <QGuiApplication>
#include <algorithm>
#include <optional>

namespace {
std::array<std::optional<QCursor>, 6>& customMouseSlots() {
  static std::array<std::optional<QCursor>, 6> cursors;
  return cursors;
}

// Returns a reference into the static table, or to the shared arrow while the slot is empty. A
// caller that kept the arrow's reference does not see a cursor loaded later and has to ask again.
const QCursor& customMouseAt(size_t i) {
  static const QCursor arrow(Qt::ArrowCursor);
  const auto& slot = customMouseSlots()[i];
  return slot ? *slot : arrow;
}
}  // namespace

// Reordering these entries changes which picture each iconCursor function returns, since they
// count on these positions.
const std::array<CustomCursorSpec, 6>& customCursorSpecs() {
  static const std::array<CustomCursorSpec, 6> specs{{
      {"iconCursorLT", QStringLiteral(":/assets/icons/mouse_cursor-left@2x.png"), {22, 17}},
      {"iconCursorLB", QStringLiteral(":/assets/icons/mouse_cursor-right@2x.png"), {22, 17}},
      {"iconCursorRT", QStringLiteral(":/assets/icons/mouse_cursor-right@2x.png"), {22, 17}},
      {"iconCursorRB", QStringLiteral(":/assets/icons/mouse_cursor-left@2x.png"), {22, 17}},
      {"iconCursorVertical", QStringLiteral(":/assets/icons/mouse_cursor-vertical@2x.png"), {25, 20}},
      {"iconCursorHorizontal", QStringLiteral(":/assets/icons/mouse_cursor-horizontal@2x.png"), {25, 20}},
  }};
  return specs;
}

platform::Result<void, platform::CursorFailure> intCustomMouse() {
  // Without a QGuiApplication the cast gives null and the ratio falls back to 1.0.
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return intCustomMouse(app ? app->devicePixelRatio() : 1.0);
}

platform::Result<void, platform::CursorFailure> intCustomMouse(double devicePixelRatio) {
  const auto& specs = customCursorSpecs();
  for (size_t i = 0; i < specs.size(); ++i) {
    // Corners that share a picture and a hot spot share the cursor: each
    // picture is decoded once.
    const auto same = std::find_if(specs.begin(), specs.begin() + std::ptrdiff_t(i), [&](const CustomCursorSpec& s) {
      return s.image == specs[i].image && s.hotSpot == specs[i].hotSpot;
    });
    if (same != specs.begin() + std::ptrdiff_t(i)) {
      // RT (2) copies slot 1 and RB (3) copies slot 0. The match has a lower index, so this loop
      // has already filled its slot.
      customMouseSlots()[i] = customMouseSlots()[size_t(same - specs.begin())];
      continue;
    }
    platform::CursorResult cursor = platform::imageCursor(specs[i].image, specs[i].hotSpot, devicePixelRatio);
    if (!cursor) return cursor.failure();
    customMouseSlots()[i] = std::move(cursor).value();
  }
  return {};
}

const QCursor& iconCursorLT() { return customMouseAt(0); }
const QCursor& iconCursorLB() { return customMouseAt(1); }
const QCursor& iconCursorRT() { return customMouseAt(2); }
const QCursor& iconCursorRB() { return customMouseAt(3); }
const QCursor& iconCursorVertical() { return customMouseAt(4); }
const QCursor& iconCursorHorizontal() { return customMouseAt(5); }
