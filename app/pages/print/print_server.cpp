#include "app/pages/print/print_server.h"

#include "app/core/app_settings.h"

namespace print {

platform::ServerLimits printServerLimits(const std::atomic_bool* cancel) {
  return {.timeoutMs = AppSettings::instance().printServerTimeoutMs(platform::kDefaultServerTimeoutMs),
          .cancel = cancel};
}

QString jobTitle(const QString& templateName) {
  QString title;
  title.reserve(templateName.size());
  for (const QChar c : templateName) {
    // Cc and the line and paragraph separators.
    const QChar::Category kind = c.category();
    if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph) continue;
    title.append(c);
  }
  title = title.trimmed();
  // Cut at a whole character, never inside a surrogate pair.
  while (title.toUtf8().size() > 255) {
    title.chop(1);
    if (!title.isEmpty() && title.back().isHighSurrogate()) title.chop(1);
  }
  title = title.trimmed();
  return title.isEmpty() ? QString::fromLatin1(kUntitledJob) : title;
}

}  // namespace print
