/*
 * Turns the mode into its qualified name; a value other than addNew reads as edit.
 */
#include "app/core/content_mode.h"

QString toString(ContentMode mode) {
  return mode == ContentMode::addNew ? QStringLiteral("ContentMode.addNew") : QStringLiteral("ContentMode.edit");
}
