#pragma once
// The home page's tests: recording stand-ins for the services it asks of
// the other pages, and the screen ratio of one test.
#include "app/core/app_timer.h"
#include "app/core/screen_manage.h"
#include "app/pages/home/home_services.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

namespace hometest {

struct HomeRecorder {
  struct Page {
    HomeMenuType type;
    QSizeF size;
    QPointer<QWidget> widget;
  };
  QList<Page> pages;
  int newLabelDialogs = 0;
  int contactDialogs = 0;
  // Virtual times of the calls.
  QList<qint64> printerChecks;
  QList<qint64> versionChecks;
  QList<bool> versionIgnoreLists;
  QList<qint64> reminders;
  QStringList lines;
  // What the printer check answers: true while no model is chosen.
  bool noModelChosen = true;

  HomeServices services() {
    HomeServices s;
    s.centrePage = [this](HomeMenuType type, QSizeF size, QWidget* parent) -> QWidget* {
      auto* page = new QLabel(enumText(type), parent);
      page->setObjectName(enumText(type));
      pages.append({type, size, page});
      return page;
    };
    s.newLabelDialog = [this] { ++newLabelDialogs; };
    s.contactDialog = [this] { ++contactDialogs; };
    s.firstPrinterCheck = [this] {
      printerChecks << AppTimer::instance().virtualNow();
      return noModelChosen;
    };
    s.versionCheck = [this](bool useIgnoreList) {
      versionChecks << AppTimer::instance().virtualNow();
      versionIgnoreLists << useIgnoreList;
    };
    s.emailReminder = [this] { reminders << AppTimer::instance().virtualNow(); };
    s.printLine = [this](const QString& line) { lines << line; };
    return s;
  }
};

// The screen as `ratio` times 1920 pixels wide at pixel ratio 1, for one
// test; the plain 1920 screen afterwards.
struct ScreenRatio {
  explicit ScreenRatio(double ratio) {
    screenIns().resetForTesting(1);
    screenIns().applyDisplay(QSizeF(1920 * ratio, 1080 * ratio));
  }
  ~ScreenRatio() {
    screenIns().resetForTesting(1);
    screenIns().applyDisplay(QSizeF(1920, 1080));
  }
  ScreenRatio(const ScreenRatio&) = delete;
  ScreenRatio& operator=(const ScreenRatio&) = delete;
};

}  // namespace hometest
