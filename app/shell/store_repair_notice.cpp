/*
 * Turns the list of box repairs into one text and shows it in a warning box. The text function
 * alone decides whether there is anything to tell, and its empty result is what stops the showing
 * function. The text is built at once while the box waits for the event loop, so the list of
 * repairs need not outlive the call.
 */
#include "app/shell/store_repair_notice.h"

#include "app/core/env.h"
#include "platform/console/console.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace zantro {
namespace {
// Keys must match the box name exactly, case included; a name that is not in the table is shown as
// it stands.
QString storeRepairWhat(const QString& boxName) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("keyValueBox"), QStringLiteral("Settings")},
      {QStringLiteral("userModelBox"), QStringLiteral("Sign-in (you may have to sign in again)")},
      {QStringLiteral("templateBox"), QStringLiteral("Your templates")},
      {QStringLiteral("templateHistoryBox"), QStringLiteral("Print history")},
      {QStringLiteral("templateShareBox"), QStringLiteral("Templates imported by share code")},
      {QStringLiteral("lastOpenBox"), QStringLiteral("Recently opened files")},
      {QStringLiteral("lastOpenLabelBox"), QStringLiteral("Recently used label sizes")},
      {QStringLiteral("PrinterBox"), QStringLiteral("Printer models")},
      {QStringLiteral("excelModelBox"), QStringLiteral("Spreadsheets")},
      {QStringLiteral("materiaDataModelBox"), QStringLiteral("Material history")},
      {QStringLiteral("resourceModelBox"), QStringLiteral("Frame and resource history")},
  };
  return names.value(boxName, boxName);
}
}  // namespace

QString storeRepairNoticeText(const QList<KestoBoxRepair>& repairs) {
  QStringList lines;
  QString kept;
  bool pending = false;
  for (const KestoBoxRepair& r : repairs) {
    // Skipped before anything is collected, so such a repair adds no line, no folder and no
    // pending note.
    if (r.tornTailOnly) continue;
    // With 1 lost entry the settings box gives "Settings: 1 stored change lost"; with 3 lost and 5
    // read back, "Settings: 3 stored changes lost, 5 read back after the damage".
    QString line = QStringLiteral("\u2022 %1: %2 stored %3 lost")
                       .arg(storeRepairWhat(r.boxName))
                       .arg(r.lostEntries)
                       .arg(r.lostEntries == 1 ? QStringLiteral("change") : QStringLiteral("changes"));
    if (r.readBack > 0) line += QStringLiteral(", %1 read back after the damage").arg(r.readBack);
    lines << line;
    // keptIn is a file path and its parent folder is shown. The first one found stands for all
    // repairs.
    if (kept.isEmpty() && !r.keptIn.isEmpty()) kept = QFileInfo(r.keptIn).absolutePath();
    // One pending repair is enough to add the closing paragraph.
    pending = pending || r.pending;
  }
  if (lines.isEmpty()) return {};
  QString text = QStringLiteral(
                     "Some of your stored data was damaged on disk and has been repaired. What could not be "
                     "read back is missing:\n\n%1")
                     .arg(lines.join(u'\n'));
  if (!kept.isEmpty())
    text += QStringLiteral("\n\nThe damaged bytes were kept in the folder %1.").arg(QDir::toNativeSeparators(kept));
  if (pending)
    text += QStringLiteral(
        "\n\nThe disk did not take the repair (it may be full). Your data can be read; it is "
        "repaired, and changes are stored again, once there is space.");
  return text;
}

void showStoreRepairNotice(QWidget* view, const QList<KestoBoxRepair>& repairs) {
  const QString text = storeRepairNoticeText(repairs);
  if (text.isEmpty() || !view) return;
  // Works on a copy because replace() changes the string in place, and the box still needs the
  // line breaks.
  platform::consolePrint(QStringLiteral("stored data repaired: ") + QString(text).replace(u'\n', u' '));
  QPointer<QWidget> parent(view);
  // The view is the timer's context object, so the call is dropped if the view is destroyed first.
  QTimer::singleShot(0, view, [parent, text] {
    if (!parent) return;
    // On the heap because open() returns at once; WA_DeleteOnClose frees the box when the user
    // closes it.
    auto* box = new QMessageBox(QMessageBox::Warning, kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro"),
                                text, QMessageBox::Ok, parent->window());
    box->setObjectName(QStringLiteral("storeRepairNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
}
}  // namespace zantro
