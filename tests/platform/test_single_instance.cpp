/*
 * Checks that of several starts with the same id and folder one becomes primary, and that the
 * others hand it their arguments over a local socket. Each test builds its own temporary folder,
 * or the user's cache for the default case, and claims in it. The primary lives on the test's
 * thread and reads its connections from that thread's event loop, so a competing claim has to run
 * on another thread while this one keeps processing events. Deliveries are then observed through
 * the argumentsReceived signal. Other tests cover the message format, the printed form of
 * arguments, folder permissions and bringing a window to the front.
 */
#include "platform/single_instance/single_instance.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QtEndian>
#include <atomic>

// The guard over real local sockets in a private folder.
class SingleInstanceTest : public QObject {
  Q_OBJECT

  // A later start claims on a thread of its own while this one's event loop
  // serves the running instance, as two processes would.
  static platform::SingleInstance::ClaimResult claimBeside(platform::SingleInstance& later,
                                                           const QStringList& arguments) {
    // The lambda holds the later guard by reference and the arguments by value; the loop below
    // does not leave before the claim is finished, so the reference stays valid. qWait processes
    // events while waiting. Blocking on the future instead would stop the primary from reading the
    // message the claim is handing over.
    QFuture<platform::SingleInstance::ClaimResult> claimed =
        QtConcurrent::run([&later, arguments] { return later.claim(arguments); });
    while (!claimed.isFinished()) QTest::qWait(10);
    return claimed.result();
  }

  // What a claim came to, as one comparable text: a failure gives its text.
  static QString outcome(const platform::SingleInstance::ClaimResult& claimed) {
    // With the failure's text as the outcome, a failed comparison against "primary" prints the
    // reason for the refusal, not just a mismatch.
    if (!claimed) return failureText(claimed.failure());
    return *claimed == platform::SingleInstance::Claim::primary ? QStringLiteral("primary")
                                                                : QStringLiteral("handedOver");
  }

  // Sends bytes as they are, past the encoder and the claim, then hangs up. A failed check in here
  // is recorded but returns from this helper alone, so the calling test runs on.
  static void sendRaw(const QString& path, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(3000));
    socket.write(bytes);
    // The bytes must have left this socket's buffer before it disconnects and is destroyed at the
    // end of the function.
    QVERIFY(socket.waitForBytesWritten(3000));
    socket.disconnectFromServer();
  }

 private slots:
  void messageRoundTrip_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("two") << QStringList{"a", "b c"};
    // Texts that would be split, merged or lost if the message were joined with commas or line
    // breaks, or if empty texts were skipped.
    QTest::newRow("separators and empties") << QStringList{"x, y", "", "line\nbreak", "[z]"};
    QTest::newRow("non-Latin") << QStringList{QString::fromUtf8("标签 ©"), QString::fromUtf8("\xF0\x9F\x8F\xB7")};
  }
  void messageRoundTrip() {
    QFETCH(QStringList, arguments);
    // Encoding and decoding are static and need no socket, so the format is tested apart from any
    // claim.
    const QByteArray bytes = platform::SingleInstance::encodeArguments(arguments);
    const std::optional<QStringList> back = platform::SingleInstance::decodeArguments(bytes);
    QVERIFY(back);
    QCOMPARE(*back, arguments);
  }

  void brokenMessagesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The broken messages are derived from one valid message, so each differs from it in the one
    // respect its row names. "length over the limit" is the exception and is built by hand.
    const QByteArray good = platform::SingleInstance::encodeArguments({"a", "b"});
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray tooLong(8, '\0');
    qToBigEndian<quint32>(0x5A4F4E45, reinterpret_cast<uchar*>(tooLong.data()));
    // A message starts with eight bytes, the magic and then the payload's length, both big-endian.
    // This header announces one byte more than the limit and has no payload behind it.
    qToBigEndian<quint32>(quint32(platform::SingleInstance::kMaxMessageBytes + 1),
                          reinterpret_cast<uchar*>(tooLong.data()) + 4);
    // The valid header stays, so the magic and the announced length still match; the payload is
    // all 0xFF, which makes whatever count is read from it enormous.
    QByteArray badPayload = good.left(8) + QByteArray(good.size() - 8, '\xFF');
    // Two texts announced, the second's length running past the end.
    QByteArray lengthPastEnd = good;
    // The valid message ends in the four length bytes of "b" followed by its single byte, so that
    // length starts five bytes before the end. Writing 2 there asks for two bytes where one is
    // left.
    qToBigEndian<quint32>(2, reinterpret_cast<uchar*>(lengthPastEnd.data()) + good.size() - 5);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut") << good.left(5);
    // One byte short and, in the next row, one byte over: the announced length has to match the
    // bytes present exactly.
    QTest::newRow("payload cut") << good.left(good.size() - 1);
    QTest::newRow("trailing byte") << good + 'x';
    QTest::newRow("wrong magic") << wrongMagic;
    QTest::newRow("length over the limit") << tooLong;
    QTest::newRow("huge counts") << badPayload;
    QTest::newRow("text past the end") << lengthPastEnd;
  }
  void brokenMessagesAreRefused() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!platform::SingleInstance::decodeArguments(bytes));
  }

  // Only the owner may reach the socket, whether or not others may enter
  // its folder.
  void socketIsTheOwnersAlone_data() {
    QTest::addColumn<QFile::Permissions>("folder");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("private folder") << owner;
    // Others may list and enter this folder but not write to it. The claim accepts that, unlike a
    // folder they can write to, so here the socket's own permissions have to keep them out.
    QTest::newRow("folder others may enter")
        << (owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  }
  void socketIsTheOwnersAlone() {
    QFETCH(QFile::Permissions, folder);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), folder));
    platform::SingleInstance first(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(first.claim({})), QStringLiteral("primary"));
    QVERIFY(QFileInfo(first.socketPath()).exists());
    // Masks out the owner's bits; an empty result means that none of the six group and other
    // permissions is set.
    QCOMPARE(QFileInfo(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
             QFile::Permissions());
    // What is left in the folder is the socket alone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("zantroOneEXE")});
  }

  // A start that died while deciding left its lock file: the next start is
  // not held up by it, and the file is gone once the decision is taken.
  void leftoverLockFileIsNoObstacle() {
    QTemporaryDir dir;
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    // The file is written and closed with no flock held on it, as after the death of its owner,
    // whose locks the kernel releases. Its mere existence, or the text in it, must not count as a
    // held lock.
    QFile left(guard.lockPath());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write("4242\nZantro_desktop\nhost\n");
    left.close();
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    QVERIFY(!QFileInfo::exists(guard.lockPath()));
  }

  // While another start holds the decision's lock, a claim waits; once that
  // start is done (its file removed, then let go) the claim goes on.
  void heldLockIsWaitedFor() {
    QTemporaryDir dir;
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    const QByteArray path = QFile::encodeName(guard.lockPath());
    const int held = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(held >= 0);
    // flock locks belong to the open file description, so this descriptor conflicts with the one
    // the guard opens even within one process and can play the other start. LOCK_NB makes the test
    // fail at once, not hang, if the lock is already taken.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::atomic<bool> letGo = false;
    // letGo is set before the unlink, because from then on a claim can create a new file at the
    // path and lock that one without waiting for the close. Set any later, the flag could still be
    // false when a correct claim returns.
    QFuture<void> other = QtConcurrent::run([held, path, &letGo] {
      QThread::msleep(300);
      letGo = true;
      ::unlink(path.constData());
      ::close(held);
    });
    // Runs directly on this thread: no instance is listening yet, so nothing needs the event loop
    // while the claim blocks.
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    QVERIFY2(letGo, "the claim went on while the lock was held");
    // The claim may return between the other thread's unlink and its close, so the thread is
    // joined before the path is looked at.
    other.waitForFinished();
    QVERIFY(!QFileInfo::exists(guard.lockPath()));
  }

  void secondClaimHandsItsArgumentsToTheFirst() {
    QTemporaryDir dir;
    platform::SingleInstance first(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(first.claim({"first"})), QStringLiteral("primary"));
    QVERIFY(first.isPrimary());
    QVERIFY(QFileInfo(first.socketPath()).exists());
    // Only the owner may reach the socket.
    QCOMPARE(QFileInfo(first.socketPath()).permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
    // Attached after the first claim, so the count covers what later starts deliver and not the
    // first one's own arguments.
    QSignalSpy received(&first, &platform::SingleInstance::argumentsReceived);

    platform::SingleInstance second(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(claimBeside(second, {"one", "two words"})), QStringLiteral("handedOver"));
    QVERIFY(!second.isPrimary());
    // The later claim's return and the signal here are not tied to one moment, so the count is
    // awaited with events being processed.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList({"one", "two words"}));
    // The decision's lock is gone once it is taken.
    QVERIFY(!QFileInfo::exists(first.lockPath()));

    platform::SingleInstance third(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(claimBeside(third, {})), QStringLiteral("handedOver"));
    // A start without arguments is still announced, with an empty list, so the primary learns that
    // someone tried to start it again.
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).toStringList(), QStringList());
  }

  // The id names the socket inside the folder, so two ids sharing a folder are independent and
  // both claims become primary.
  void idsDoNotMeet() {
    QTemporaryDir dir;
    platform::SingleInstance zantro(QStringLiteral("zantroOneEXE"), dir.path());
    platform::SingleInstance vellumo(QStringLiteral("vellumoOneEXE"), dir.path());
    QCOMPARE(outcome(zantro.claim({})), QStringLiteral("primary"));
    QCOMPARE(outcome(vellumo.claim({})), QStringLiteral("primary"));
  }

  // A crashed instance leaves its socket file; nobody answers there.
  void staleSocketIsTakenOver() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zantroOneEXE"));
    {
      QLocalServer dead;
      QVERIFY(dead.listen(path));
      // Closing a listening QLocalServer removes its file; keep a plain
      // file in its place as a crash would leave the socket.
    }
    // An ordinary file at the socket's path refuses connections, so the claim finds no one behind
    // it and has to replace it before it can listen.
    QFile leftover(path);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    QSignalSpy received(&guard, &platform::SingleInstance::argumentsReceived);
    platform::SingleInstance later(QStringLiteral("zantroOneEXE"), dir.path());
    // Being primary is not enough: a hand-over proves that a working socket now stands where the
    // leftover was.
    QCOMPARE(outcome(claimBeside(later, {"x"})), QStringLiteral("handedOver"));
    QTRY_COMPARE(received.count(), 1);
  }

  void garbageIsDroppedAndLaterStartsStillArrive() {
    QTemporaryDir dir;
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    QSignalSpy received(&guard, &platform::SingleInstance::argumentsReceived);
    sendRaw(guard.socketPath(), QByteArray("GET / HTTP/1.0\r\n\r\n"));
    // Ten bytes are the whole header and the first two of the payload. The connection then ends,
    // so the announced length is never reached.
    sendRaw(guard.socketPath(), platform::SingleInstance::encodeArguments({"a"}).left(10));
    platform::SingleInstance later(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(claimBeside(later, {"good"})), QStringLiteral("handedOver"));
    QTRY_COMPARE(received.count(), 1);
    // Every connection, the garbage ones included, has been read and closed.
    QTRY_COMPARE(guard.openConnections(), 0);
    // Counted again after all connections have closed: a signal raised late for one of the broken
    // messages would make this 2.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList({"good"}));
  }

  // A connection that does not finish its message in time is dropped, and
  // no more than a few are served at once, so that nobody can pile up
  // half-sent messages in the running instance.
  void idleAndSurplusConnectionsAreDropped() {
    QTemporaryDir dir;
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    // Short enough for the drops to happen within the time the QTRY checks below wait.
    guard.setIdleMs(300);
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    // The header announces a payload of at least 1000 bytes and 100 bytes in all are sent, so the
    // instance has to keep waiting for the rest until its idle limit ends the connection.
    const QByteArray partial = platform::SingleInstance::encodeArguments({QString(1000, u'x')}).left(100);
    std::vector<std::unique_ptr<QLocalSocket>> held;
    // Three times the limit, so that two thirds are surplus. Connecting and writing need no answer
    // from the instance, which gets to serve these sockets once the QTRY below processes events.
    for (int i = 0; i < 3 * platform::SingleInstance::kMaxConnections; ++i) {
      auto socket = std::make_unique<QLocalSocket>();
      socket->connectToServer(guard.socketPath());
      QVERIFY(socket->waitForConnected(3000));
      socket->write(partial);
      QVERIFY(socket->waitForBytesWritten(3000));
      held.push_back(std::move(socket));
    }
    // Shows that connections are really being served; without it the upper bound that follows
    // would also hold for an instance that accepts none.
    QTRY_VERIFY(guard.openConnections() > 0);
    QVERIFY(guard.openConnections() <= platform::SingleInstance::kMaxConnections);
    // Every held connection is closed by the instance, none by us.
    for (auto& socket : held) QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE(guard.openConnections(), 0);
    // Dropping the surplus must not leave the instance deaf: a complete message still gets through
    // afterwards.
    QSignalSpy received(&guard, &platform::SingleInstance::argumentsReceived);
    platform::SingleInstance later(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(claimBeside(later, {"after"})), QStringLiteral("handedOver"));
    QTRY_COMPARE(received.count(), 1);
  }

  // The running instance holds its connection limit: a later start is
  // dropped unanswered and tries again until a connection ends, or past its
  // limit fails with the reason; its arguments are never lost unreported.
  void fullConnectionLimitIsWaitedOutOrReported_data() {
    QTest::addColumn<int>("instanceIdleMs");
    QTest::addColumn<bool>("handedOver");
    // The later start keeps trying for 4000 ms. Here the held connections are dropped after 1500
    // ms, which leaves it about 2500 ms to get in.
    QTest::newRow("the held connections end: retried and taken") << 1500 << true;
    // At 60000 ms the held connections outlive the 4000 ms of trying, so the claim has to give up.
    QTest::newRow("they outlast the hand-over limit: failure") << 60000 << false;
  }
  void fullConnectionLimitIsWaitedOutOrReported() {
    QFETCH(int, instanceIdleMs);
    QFETCH(bool, handedOver);
    QTemporaryDir dir;
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    guard.setIdleMs(instanceIdleMs);
    QCOMPARE(outcome(guard.claim({})), QStringLiteral("primary"));
    QSignalSpy received(&guard, &platform::SingleInstance::argumentsReceived);
    // Six bytes do not even complete the eight-byte header, so each of these connections stays
    // open, waiting for more.
    const QByteArray partial = platform::SingleInstance::encodeArguments({QStringLiteral("held")}).left(6);
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < platform::SingleInstance::kMaxConnections; ++i) {
      auto socket = std::make_unique<QLocalSocket>();
      socket->connectToServer(guard.socketPath());
      QVERIFY(socket->waitForConnected(3000));
      socket->write(partial);
      QVERIFY(socket->waitForBytesWritten(3000));
      held.push_back(std::move(socket));
    }
    // All places must be taken before the later start begins; otherwise it could slip in and never
    // meet the limit.
    QTRY_COMPARE(guard.openConnections(), platform::SingleInstance::kMaxConnections);
    platform::SingleInstance later(QStringLiteral("zantroOneEXE"), dir.path());
    later.setHandOverMs(4000);
    const auto result = claimBeside(later, {"late"});
    if (handedOver) {
      QCOMPARE(outcome(result), QStringLiteral("handedOver"));
      QTRY_COMPARE(received.count(), 1);
      QCOMPARE(received.at(0).at(0).toStringList(), QStringList({"late"}));
      return;
    }
    QVERIFY(!result);
    QCOMPARE(result.kind(), platform::InstanceFailure::handOverTimedOut);
    QVERIFY2(outcome(result).contains(QStringLiteral("did not take the arguments")), qPrintable(outcome(result)));
    // Gives the event loop a moment, so that arguments delivered after the reported failure would
    // show up in the count.
    QTest::qWait(50);
    QCOMPARE(received.count(), 0);
    // Once the limit frees, a start gets through again.
    held.clear();
    // The places are freed by the sockets being destroyed, not by the idle limit, which is a
    // minute in this case.
    QTRY_COMPARE(guard.openConnections(), 0);
    platform::SingleInstance next(QStringLiteral("zantroOneEXE"), dir.path());
    QCOMPARE(outcome(claimBeside(next, {"next"})), QStringLiteral("handedOver"));
    QTRY_COMPARE(received.count(), 1);
  }

  void printableArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    // Arguments are joined with a comma and a space, and printable letters outside ASCII stay as
    // they are.
    QTest::newRow("plain") << QStringList{"a b", "/x/y.zlbl", "ü"} << "a b, /x/y.zlbl, ü";
    QTest::newRow("line breaks") << QStringList{"one\ntwo\r"} << "one\\ntwo\\r";
    QTest::newRow("terminal escape") << QStringList{QStringLiteral("\x1b[2J\x07")} << "\\u001b[2J\\u0007";
    // The argument is a backslash followed by the letter n. Doubling the backslash keeps it
    // distinct from a real line break, which prints as a single backslash and n.
    QTest::newRow("backslash stays readable") << QStringList{"a\\n"} << "a\\\\n";
    // U+202E would make a terminal show the text after it in reverse order, so it is escaped
    // although it is not a control code like those above.
    QTest::newRow("direction override") << QStringList{QString(QChar(0x202E)) + "txt.exe"} << "\\u202etxt.exe";
  }
  void printableArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QCOMPARE(platform::SingleInstance::printable(arguments), printed);
  }

  void folderOthersCanWriteIsRefused() {
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::WriteOther | QFile::ExeOther | QFile::ReadOther));
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.path());
    const auto result = guard.claim({});
    QVERIFY(!result);
    QCOMPARE(result.kind(), platform::InstanceFailure::folderOpenToOthers);
    QVERIFY2(outcome(result).contains(QStringLiteral("can be changed by other users")), qPrintable(outcome(result)));
    // The refusal comes before anything is created: no socket may appear in a folder where others
    // could replace it.
    QVERIFY(!QFile::exists(guard.socketPath()));
  }

  void withoutRuntimeFolderTheUsersOwnCacheIsUsed() {
    // The variable belongs to the whole process. Results are collected in locals and it is put
    // back before the first check, since a failing QVERIFY returns at once and would leave it
    // unset for the tests that follow.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = platform::SingleInstance::defaultDirectory(QStringLiteral("zantroOneEXE"));
    QString socket;
    QString result;
    {
      // Built without a folder, so the guard has to pick the default one itself; the socket's path
      // is compared with defaultDirectory further down.
      platform::SingleInstance guard(QStringLiteral("zantroOneEXE"));
      result = outcome(guard.claim({}));
      socket = guard.socketPath();
    }
    qputenv("XDG_RUNTIME_DIR", saved);
    QVERIFY(!cache.isEmpty());
    // Inside the user's own cache under the home, wherever the home lives.
    QVERIFY2(folder.startsWith(cache + u'/') && cache.startsWith(QDir::homePath() + u'/'), qPrintable(folder));
    QCOMPARE(result, QStringLiteral("primary"));
    QVERIFY(socket.startsWith(folder + u'/'));
    // The folder must belong to the effective user and be closed to writing by group and others,
    // the condition a claim also sets for a folder it is given.
    QCOMPARE(QFileInfo(folder).ownerId(), uint(::geteuid()));
    QVERIFY(!(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::WriteOther)));
  }

  void unusableFolderFails() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder's parent is a regular file, so creating it fails whatever rights the test runs
    // with.
    platform::SingleInstance guard(QStringLiteral("zantroOneEXE"), dir.filePath(QStringLiteral("file/sub")));
    const auto result = guard.claim({});
    QVERIFY(!result);
    QCOMPARE(result.kind(), platform::InstanceFailure::folderNotMade);
    QVERIFY2(outcome(result).contains(QStringLiteral("file/sub")), qPrintable(outcome(result)));
    QVERIFY(!guard.isPrimary());
  }

  void minimisedWindowComesToTheFront() {
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    QWidget other;
    other.resize(200, 100);
    other.show();
    // The second window takes the focus first, so the first one being active at the end can be put
    // down to bringWindowToFront.
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());

    platform::bringWindowToFront(&window);
    // Window state changes go through the window system and arrive later as events, hence the
    // waiting checks.
    QTRY_VERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(window.isVisible());
  }

  void hiddenWindowStaysHidden() {
    QWidget window;
    // The window was never shown, and bringing it to the front must not show it. A null window has
    // to be accepted as well and do nothing.
    platform::bringWindowToFront(&window);
    platform::bringWindowToFront(nullptr);
    QVERIFY(!window.isVisible());
  }
};

ZANTRO_TEST(SingleInstanceTest)
#include "test_single_instance.moc"
