/*
 * Defines the two fake records from their field lists and builds the specs that describe them to a
 * kinds table.
 */
#include "support/fake_kinds.h"

#include "app/core/identifiers.h"

#include <stdexcept>
#include <string>

ZANTRO_RECORD_DEFINE(FakeStamp, FAKE_STAMP_FIELDS)
ZANTRO_RECORD_DEFINE_READER(FakeStamp, FAKE_STAMP_FIELDS)
ZANTRO_RECORD_DEFINE(FakeNote, FAKE_NOTE_FIELDS)
ZANTRO_RECORD_DEFINE_READER(FakeNote, FAKE_NOTE_FIELDS)

namespace fakekinds {

RibbonKindSpec<FakeStamp> stampSpec() {
  return {
      .type = kStampType,
      .code = kStampCode,
      .make = [] { return FakeStamp{.ink = 1, .ribbonUUID = uuidV4()}; },
      .checkStoredCodes =
          [](const FakeStamp& m) {
            // Codes 0, 1 and 2 pass; -1 or 3 throws with the value in the message.
            if (m.ink < 0 || m.ink > 2) throw std::invalid_argument("Invalid value for Ink: " + std::to_string(m.ink));
          },
  };
}

// Returning the given location unchanged stands in for the frame that FakeNote has no fields for.
RibbonKindSpec<FakeNote> noteSpec() {
  return {
      .type = kNoteType,
      .code = kNoteCode,
      .make = [] { return FakeNote{.ribbonUUID = uuidV4()}; },
      .locate = [](const FakeNote&, const EditRibbonLocationModel& zero) { return zero; },
  };
}

}  // namespace fakekinds
