#pragma once
// Encoded symbols shared by every caller: content checks, the renderer's
// painters and the panels ask here, so a repaint, a move or a second check
// of the same text calls no encoder. Keyed by kind and the exact text or
// bytes; bounded, least recently used first out. Thread-safe.
#include "platform/barcode/code_encoder.h"

#include <memory>

namespace codes {

using platform::codes::LinearKind;
using platform::codes::LinearSymbol;
using platform::codes::MatrixKind;
using platform::codes::MatrixSymbol;
using LinearResult = std::shared_ptr<const platform::codes::Encoded<LinearSymbol>>;
using MatrixResult = std::shared_ptr<const platform::codes::Encoded<MatrixSymbol>>;

[[nodiscard]] LinearResult cachedLinear(LinearKind kind, const QString& text);
[[nodiscard]] MatrixResult cachedMatrix(MatrixKind kind, const QByteArray& bytes);

// Entries kept at most (linear and matrix together).
inline constexpr int kCodeCacheCapacity = 4096;
// Tests: forget everything.
void clearCodeCache();

}  // namespace codes
