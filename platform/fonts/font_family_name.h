#pragma once
// A font file under a family name of its own: the file's naming table is
// rewritten so that the toolkit and fontconfig know its face under that
// name alone, and no installed face of its old family can stand in for it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The font data with its family (and full name) set to `family`; none when
// the data is not a single TrueType or OpenType font with a naming table.
[[nodiscard]] std::optional<QByteArray> fontWithFamilyName(const QByteArray& font, const QString& family);

}  // namespace platform
