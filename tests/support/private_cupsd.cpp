/*
 * Runs a cupsd on a socket in a temporary folder, with a shell script as its backend, and reads
 * back what that script stored for each queue. start() must come first: it writes the
 * configuration, launches the server and then points this process's environment at it, which the
 * tools run later inherit. addQueue() ties a queue to a capture folder, and jobs() and
 * waitForJobs() look only at the files there. The destructor stops the server and puts the
 * environment back.
 */
#include "support/private_cupsd.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

namespace ztest {
namespace {

// Empty `perms` leave the file with the default mode. The backend script needs explicit ones to be
// executable.
bool writeText(const QString& file, const QByteArray& content, QFileDevice::Permissions perms = {}) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = f.write(content) == content.size();
  f.close();
  if (perms) f.setPermissions(perms);
  return ok;
}

// The capture backend: without arguments it describes itself; with a job
// it copies the document and the job's facts into the folder its device
// URI names, the document last and under its final name only when whole.
// "zcapture:/folder?sleep=0.5" makes each job take half a second.
constexpr char kBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct zcapture "Unknown" "Test capture"'; exit 0; fi
umask 022
uri=${DEVICE_URI#zcapture:}
dir=${uri%%\?*}
sleep=0
case "$uri" in *\?sleep=*) sleep=${uri##*\?sleep=};; esac
n=$(printf '%06d' "$1")
if [ -n "$6" ]; then cat "$6" > "$dir/$n.tmp"; else cat > "$dir/$n.tmp"; fi
[ "$sleep" != 0 ] && sleep "$sleep"
printf 'title=%s\ncopies=%s\noptions=%s\n' "$3" "$4" "$5" > "$dir/$n.meta"
mv "$dir/$n.tmp" "$dir/$n.pdf"
exit 0
)";

}  // namespace

PrivateCupsd::PrivateCupsd(Settings settings) : settings_(settings) {}

// The server is stopped before the members go, since dir_ removes the folders it is still writing
// to. It gets five seconds to end by itself before it is killed.
PrivateCupsd::~PrivateCupsd() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(2000);
    }
  }
  // A null value means the variable was not set before, so it is removed again, not set to an
  // empty string.
  auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  // process_ is created right after the old values are saved. Without it nothing was saved, and
  // restoring would wipe the caller's variables.
  if (process_) {
    restore("CUPS_SERVER", oldServer_);
    restore("CUPS_SERVERROOT", oldServerRoot_);
    restore("HOME", oldHome_);
  }
}

QString PrivateCupsd::socketPath() const { return path(QStringLiteral("run/cups.sock")); }
QString PrivateCupsd::clientRoot() const { return path(QStringLiteral("client")); }
QString PrivateCupsd::homeDir() const { return path(QStringLiteral("home")); }
QString PrivateCupsd::userOptionsFile() const { return homeDir() + QStringLiteral("/.cups/lpoptions"); }

bool PrivateCupsd::writeConfig() {
  for (const char* sub : {"root", "bin/backend", "spool/tmp", "cache", "state", "log", "run", "out", "client", "home"})
    if (!QDir().mkpath(path(QString::fromLatin1(sub)))) return false;
  // The server runs its backends as "lp" when started by root.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "out"})
    QFile::setPermissions(path(QString::fromLatin1(sub)), QFileDevice::Permissions(0x7777));
  // The private ServerBin borrows the system's helper folders through links but keeps a real
  // backend folder, so zcapture is the one backend in it. A helper folder the system lacks is
  // skipped, while a link that cannot be made fails the setup.
  for (const char* sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"}) {
    const QString target = QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub);
    if (QFileInfo::exists(target) && !QFile::link(target, path(QStringLiteral("bin/")) + QString::fromLatin1(sub)))
      return false;
  }
  const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  if (!writeText(path(QStringLiteral("bin/backend/zcapture")), kBackend, exec)) return false;

  // Listening on the socket alone avoids any clash over a port with a system server. No
  // authentication and "Allow all" let lpadmin and the other tools work without a password.
  const QByteArray conf = "Listen " + socketPath().toUtf8() + "\nLogLevel warn\nMaxJobs " +
                          QByteArray::number(settings_.maxJobs) + "\nPreserveJobHistory " +
                          (settings_.preserveJobHistory ? "Yes" : "No") +
                          "\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                          "</Policy>\n";
  QByteArray files = "ServerRoot " + path(QStringLiteral("root")).toUtf8() + "\nServerBin " +
                     path(QStringLiteral("bin")).toUtf8() + "\nRequestRoot " + path(QStringLiteral("spool")).toUtf8() +
                     "\nTempDir " + path(QStringLiteral("spool/tmp")).toUtf8() + "\nCacheDir " +
                     path(QStringLiteral("cache")).toUtf8() + "\nStateDir " + path(QStringLiteral("state")).toUtf8() +
                     "\nErrorLog " + path(QStringLiteral("log/error_log")).toUtf8() + "\nAccessLog " +
                     path(QStringLiteral("log/access_log")).toUtf8() + "\nPageLog " +
                     path(QStringLiteral("log/page_log")).toUtf8() + "\nFileDevice Yes\n";
  // Only root can switch to another user. Started by anyone else, the server and its backends run
  // as that user.
  if (geteuid() == 0) files += "User lp\nGroup lp\nSystemGroup root\n";
  // client.conf names the same socket, so a client that reads its settings from CUPS_SERVERROOT
  // reaches this server as well.
  return writeText(path(QStringLiteral("root/cupsd.conf")), conf) &&
         writeText(path(QStringLiteral("root/cups-files.conf")), files) &&
         writeText(path(QStringLiteral("client/client.conf")), "ServerName " + socketPath().toUtf8() + "\n");
}

// On false, error() holds the reason. Variables already changed stay changed until the destructor
// runs.
bool PrivateCupsd::start() {
  if (!dir_.isValid() || !writeConfig()) {
    error_ = QStringLiteral("cannot write the server's folders");
    return false;
  }
  // QTemporaryDir makes its folder for the owner alone. Read and search rights for others let a
  // backend running as "lp" reach its queue folder below.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
  oldServer_ = qgetenv("CUPS_SERVER");
  oldServerRoot_ = qgetenv("CUPS_SERVERROOT");
  oldHome_ = qgetenv("HOME");

  process_ = std::make_unique<QProcess>();
  // The copy is taken before the qputenv calls below, so the server keeps the caller's HOME and
  // sees neither client variable.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("CUPS_SERVER"));
  env.remove(QStringLiteral("CUPS_SERVERROOT"));
  process_->setProcessEnvironment(env);
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("root/cupsd.conf")),
                   QStringLiteral("-s"), path(QStringLiteral("root/cups-files.conf"))});
  if (!process_->waitForStarted(5000)) {
    error_ = QStringLiteral("cupsd did not start: ") + process_->errorString();
    return false;
  }
  qputenv("CUPS_SERVER", socketPath().toUtf8());
  qputenv("CUPS_SERVERROOT", clientRoot().toUtf8());
  qputenv("HOME", homeDir().toUtf8());

  const bool up = QTest::qWaitFor(
      [&] {
        // A server that has already died ends the wait at once instead of using up the ten
        // seconds. The check after the wait tells this case from a server that answers.
        if (process_->state() == QProcess::NotRunning) return true;
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        return probe.waitForConnected(100);
      },
      10000);
  if (!up || process_->state() == QProcess::NotRunning) {
    QFile log(path(QStringLiteral("log/error_log")));
    log.open(QIODevice::ReadOnly);
    // Early complaints, such as a bad configuration line, may appear on the process's own output
    // and later ones in the log, so both are reported.
    error_ = QStringLiteral("cupsd is not answering: ") + QString::fromUtf8(process_->readAll() + log.readAll());
    return false;
  }
  return true;
}

// The tool inherits this process's environment, including the CUPS_SERVER set by start(). Its
// error output is merged into the returned text.
QString PrivateCupsd::runTool(const QString& program, const QStringList& args, int* exitCode) const {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(program, args);
  tool.waitForFinished(20000);
  // A tool ended by a signal has no exit code of its own and is reported as -1.
  if (exitCode) *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  return QString::fromUtf8(tool.readAll());
}

// Requires a started server. When lpadmin fails, its output becomes error().
bool PrivateCupsd::addQueue(const QString& name, const QueueSettings& settings) {
  const QString dir = queueDir(name);
  if (!QDir().mkpath(dir)) return false;
  QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
  // The folder travels inside the device URI: queue "a" with 0.5 seconds becomes "zcapture:" plus
  // its folder under out/ plus "?sleep=0.5", which the script takes apart again.
  QString uri = QStringLiteral("zcapture:") + dir;
  if (settings.backendSleepSeconds > 0)
    uri += QStringLiteral("?sleep=") + QString::number(settings.backendSleepSeconds);
  int code = -1;
  // The -E must follow -p, where it enables the queue and accepts jobs; before it, lpadmin would
  // read it as a request for encryption. The raw model passes documents on unfiltered.
  const QString out = runTool(QStringLiteral("lpadmin"),
                              {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                               QStringLiteral("-m"), QStringLiteral("raw")},
                              &code);
  if (code != 0) {
    error_ = out;
    return false;
  }
  if (!settings.accepting) {
    runTool(QStringLiteral("cupsreject"), {name}, &code);
    if (code != 0) return false;
  }
  return true;
}

// Looking for *.pdf leaves unfinished jobs out, because the script writes the .meta file first and
// renames the .tmp last. Names are padded to six digits, so sorting by name gives job order up to
// 999999.
QList<CapturedJob> PrivateCupsd::jobs(const QString& queue) const {
  QList<CapturedJob> out;
  const QDir dir(queueDir(queue));
  for (const QString& file : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    CapturedJob job;
    // "000012.pdf" gives id 12.
    job.id = QFileInfo(file).completeBaseName().toInt();
    job.documentPath = dir.filePath(file);
    QFile doc(job.documentPath);
    if (doc.open(QIODevice::ReadOnly)) job.document = doc.readAll();
    QFile meta(dir.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".meta")));
    if (meta.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : meta.readAll().split('\n')) {
        // Splitting at the first '=' keeps later ones in the value: "options=sides=one-sided"
        // gives key "options" and value "sides=one-sided". The empty piece after the last newline
        // has none and is skipped.
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "title")
          job.title = value;
        else if (key == "copies")
          job.copies = value.toInt();
        else if (key == "options")
          job.options = value;
      }
    }
    out.append(job);
  }
  return out;
}

// `count` is the queue's total so far, not the number of new jobs. Each poll reads all the
// captured documents again, which matters for large ones.
bool PrivateCupsd::waitForJobs(const QString& queue, int count, int timeoutMs) const {
  return QTest::qWaitFor([&] { return jobs(queue).size() >= count; }, timeoutMs);
}

}  // namespace ztest
