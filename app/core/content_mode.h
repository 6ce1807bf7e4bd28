#pragma once
// Whether a dialog adds a new thing or edits one that exists.
#include <QString>

enum class ContentMode { addNew, edit };
QString toString(ContentMode mode);
