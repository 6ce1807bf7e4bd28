#pragma once
// The few facts an element's frame needs from its content (kind, in-place
// flag, text direction and arc, code and shape kind), as one value: the
// element contents publish it and the frame's watch holds it.
#include "app/model/ribbon_enum.h"

#include <optional>

struct CombinedModel {
  RibbonType ribbonType = RibbonType::empty;
  bool doubleInput = false;
  std::optional<double> text_angle;
  std::optional<qint64> text_textDir;
  std::optional<double> text_wordSpacing;
  std::optional<qint64> qr_type;
  std::optional<qint64> shape_type;
  bool operator==(const CombinedModel&) const = default;
};
