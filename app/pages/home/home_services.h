#pragma once
// What the home page asks of the rest of the program. The composition root
// fills these; an empty one makes the page use its neutral stand-in (a
// centre page showing the entry's name, dialogs that do not open, checks
// that find nothing to do).
#include "app/model/cloud/cloud_replies.h"
#include "app/net/cloud_outcome.h"
#include "app/pages/home/home_menu_switch_provider.h"

#include <qcoro/qcorotask.h>
#include <QSizeF>
#include <QString>
#include <functional>

class QObject;
class QWidget;

struct HomeServices {
  // The centre page of a menu entry at the given size (Wc x Hc), made when
  // the entry is chosen; the home frames it, keeps it sized and deletes it
  // when another entry is chosen.
  std::function<QWidget*(HomeMenuType type, QSizeF size, QWidget* parent)> centrePage;
  // The new-label dialog (with its limit of open boards and its one copy).
  std::function<void()> newLabelDialog;
  // The contact dialog (an entry of kind contactMe).
  std::function<void()> contactDialog;

  // Start-up check 1: when no printer model is chosen, schedules the
  // first-start picker 500 ms later and gives true; false (nothing
  // scheduled) while a model is chosen.
  std::function<bool()> firstPrinterCheck;
  // Start-up check 2, called 1 s after the first build: the automatic
  // version check.
  std::function<void(bool useIgnoreList)> versionCheck;
  // Start-up check 3, called at the first build: the e-mail verification
  // reminder, which decides for itself whether and when to show.
  std::function<void()> emailReminder;

  // The right column: the sign-in dialog (signed out), the account
  // settings (signed in), the settings dialog.
  std::function<void()> loginDialog;
  std::function<void()> accountSettingsDialog;
  std::function<void()> settingsDialog;
  // The chosen printer model's name, "" while none is chosen.
  std::function<QString()> chosenDevice;
  // The language's code for the service ("zh-Hans", "en", ...).
  std::function<QString()> langCode;
  // The service's banner list for a model and position, and its help
  // centre address for a model, language and type.
  std::function<QCoro::Task<CloudOutcome<QList<Banner>>>(QString device, qint64 position)> banners;
  std::function<QCoro::Task<CloudOutcome<QString>>(QString device, QString lang, qint64 type)> helpLink;
  // Calls `changed` (while `context` lives) when what the banners are asked
  // for changes (the chosen model's name): the banners are fetched again.
  std::function<void(QObject* context, std::function<void()> changed)> watchBannerSources;
  // Opens a web address; the system's browser when empty. Only http and
  // https addresses are handed over.
  std::function<void(const QString& address)> openUrl;

  // The console, for the end-of-resize trace.
  std::function<void(const QString& line)> printLine;
};
