#pragma once
// Element kinds the program does not have, for tests of the one kinds
// table: a framed stamp with a stored code its check refuses outside 0..2,
// and a note without a frame, like the spreadsheet binding. Each test
// registers what it needs into a kinds table of its own.
#include "app/model/record/record.h"
#include "app/model/ribbon_kinds.h"

#define FAKE_STAMP_FIELDS(F)                           \
  F(double, x, "x", 0.0, rec::kOptional)               \
  F(double, y, "y", 0.0, rec::kOptional)               \
  F(double, width, "width", 6.0, rec::kOptional)       \
  F(double, height, "height", 6.0, rec::kOptional)     \
  F(double, rotation, "rotation", 0.0, rec::kOptional) \
  F(bool, isLock, "isLock", false, rec::kOptional)     \
  F(qint64, ink, "ink", 0, rec::kRequired)             \
  F(qint64, isVip, "isVip", 0, rec::kLocal)            \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)
struct FakeStamp {
  ZANTRO_RECORD(FakeStamp, FAKE_STAMP_FIELDS)
};

#define FAKE_NOTE_FIELDS(F)                    \
  F(QString, note, "note", {}, rec::kOptional) \
  F(qint64, isVip, "isVip", 0, rec::kLocal)    \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)
struct FakeNote {
  ZANTRO_RECORD(FakeNote, FAKE_NOTE_FIELDS)
};

namespace fakekinds {

constexpr qint64 kStampCode = 90;
constexpr qint64 kNoteCode = 91;
inline const RibbonType kStampType = RibbonType(kStampCode);
inline const RibbonType kNoteType = RibbonType(kNoteCode);

// A new stamp has ink 1 and a fresh ribbonUUID; placed by its own frame.
RibbonKindSpec<FakeStamp> stampSpec();
// A note stays where it is: it has no frame.
RibbonKindSpec<FakeNote> noteSpec();

}  // namespace fakekinds
