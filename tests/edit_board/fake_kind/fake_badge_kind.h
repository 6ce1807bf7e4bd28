#pragma once
// A kind the program does not have, kept in one folder as a kind of the
// program would be: its record, its painter, its editing content, its panel,
// its board hooks, its insert-bar entry and the one registration that puts
// each into its layer's table. The tests of the kinds' folders register it into tables of their
// own.
#include "app/model/record/record.h"
#include "app/model/ribbon_kinds.h"

#include <QColor>

struct ElementKindTables;

#define FAKE_BADGE_FIELDS(F)                           \
  F(double, x, "x", 0.0, rec::kOptional)               \
  F(double, y, "y", 0.0, rec::kOptional)               \
  F(double, width, "width", 10.0, rec::kOptional)      \
  F(double, height, "height", 5.0, rec::kOptional)     \
  F(double, rotation, "rotation", 0.0, rec::kOptional) \
  F(bool, isLock, "isLock", false, rec::kOptional)     \
  F(qint64, shade, "shade", 0, rec::kRequired)         \
  F(qint64, isVip, "isVip", 0, rec::kLocal)            \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)
struct FakeBadge {
  ZANTRO_RECORD(FakeBadge, FAKE_BADGE_FIELDS)
};

namespace fakebadge {

constexpr qint64 kCode = 93;
inline const RibbonType kType = RibbonType(kCode);
// The colour its painter fills its box with.
inline const QColor kInk(0x12, 0x9C, 0x55);
// The object name of its panel.
inline constexpr const char* kPanelName = "fakeBadgePanel";
// Its insert-bar entry: caption key, icon and place (after the 2-D code's 30).
inline constexpr const char* kBarKey = "add";
inline constexpr const char* kBarIcon = "editor_bg_add";
inline constexpr int kBarOrder = 35;
// The shade whose badge offers all eight handles (any other: its corners),
// read from its model by its renderer entry.
inline constexpr qint64 kDarkest = 3;

}  // namespace fakebadge

// The badge's rows in every layer's table.
void registerFakeBadgeKind(const ElementKindTables& tables);
