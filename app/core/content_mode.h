#pragma once
// Whether a dialog adds a new thing or edits one that exists.

enum class ContentMode { addNew, edit };
