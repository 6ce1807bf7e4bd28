#pragma once
// Ready-made entries of the dialog layer: the toast, the loading box, the
// dismissals every close button relies on and the font-size alert. All
// return at once.
#include <QColor>
#include <QString>
#include <optional>

class QWidget;

inline constexpr const char* kToastTag = "showToastLocalize";
inline constexpr const char* kLoadingTag = "LOGINDTAG";

// A dark box with the text, in the current language when it is a key.
void showToastLocalize(const QString& text, std::optional<Qt::Alignment> alignment = {});

// The modal loading box; only a dismissal closes it.
void showLoadingLocalize(const QString& msg = {});

// With a tag the tagged dismissal, else the newest dialog or pop-up.
void dismissDialog(const QString& tag = {});
void dismissTopDialog();

// The alert that a template's font sizes do not suit this display. It opens
// over the page beside the dialog layer, so the layer's dismissals leave it.
void showIOSDialog(QWidget* context, const QColor& actionColor);
