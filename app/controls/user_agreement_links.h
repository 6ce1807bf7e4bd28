#pragma once
// The line of links to the user agreement and the privacy policy.
#include <QString>
#include <QWidget>
#include <functional>

// The links to the user agreement and the privacy policy, opened in the
// browser for the language the code gives at the time of the tap.
QWidget* userAgreementWidget(const std::function<QString()>& currentLangCode, QWidget* parent = nullptr);
