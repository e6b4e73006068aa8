/*
 * Carries catalogue-link messages over named local sockets, in both directions. To send,
 * `sendToCatalogue` probes the catalogue's server, starts the program once if no server answers,
 * then has `sendCopyData` connect, write the encoded text and wait for a four-byte little-endian
 * reply. To receive, `CatalogueReceiver` accepts each connection, feeds its bytes to a reader of
 * its own, emits `textReceived` for a complete message and then writes its reply. Every wait goes
 * through `pumpUntil`, which runs short nested event loops that exclude user input. All callers
 * share the settings through one static instance.
 */
#include "editors/ui/catalogue_link_transport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "editors/catalogue_link.h"
#include "editors/ui/element_editors.h"

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#endif

namespace vt {

namespace {

// A connection that has sent nothing for this long is dropped, so a stray client cannot hold the
// receiver's sockets open.
constexpr int kIdleConnectionMs = 10000;

// Runs the event loop (without user input) until `done` or the time is up; true when done.
bool pumpUntil(QObject* source, const std::function<bool()>& done, int ms) {
  // The time budget is counted from entry, and each pass works out what is left. `done` is tested
  // before each slice, so a condition that already holds returns true without running any loop.
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) return false;
    // A fresh loop and timer are used on each pass. A slice lasts at most 50 ms, so `done` is
    // polled again even when no socket signal fires, as with the null source of the start-up wait.
    // For example, ms = 120 gives slices of 50, 50 and 20.
    QEventLoop loop;
    QTimer slice;
    slice.setSingleShot(true);
    QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    // For a socket, a connection, arriving data, a disconnection or an error each end the slice
    // early, so `done` sees the change at once.
    if (auto* sock = qobject_cast<QLocalSocket*>(source)) {
      QObject::connect(sock, &QLocalSocket::connected, &loop, &QEventLoop::quit);
      QObject::connect(sock, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
      QObject::connect(sock, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
      QObject::connect(sock, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    }
    slice.start(static_cast<int>(std::min<qint64>(left, 50)));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return true;
}

// Linux only: asks the kernel for the connected peer's credentials. On other systems, or when the
// query fails, the result is 0.
long long peerProcessId(const QLocalSocket& sock) {
#ifdef Q_OS_LINUX
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(static_cast<int>(sock.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
    return cred.pid;
#else
  (void)sock;
#endif
  return 0;
}

// Waits until the socket leaves the connecting state either way. A refused connection drops back
// to UnconnectedState and ends the wait before the timeout. A timeout also returns false.
bool connectTo(QLocalSocket& sock, const QString& name, int timeoutMs) {
  sock.connectToServer(name);
  pumpUntil(
      &sock,
      [&] {
        return sock.state() == QLocalSocket::ConnectedState || sock.state() == QLocalSocket::UnconnectedState;
      },
      timeoutMs);
  return sock.state() == QLocalSocket::ConnectedState;
}

// The hourglass for the length of a scope.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// A function-local static built on the first call. Every caller gets the same object, so changes
// made in place reach every later link operation. The reply timeout here is 10000 ms.
CatalogueLinkSettings& catalogueLinkSettings() {
  static CatalogueLinkSettings settings{kCatalogueServerName, kCatalogueProgram, kCatalogueStartWaitMs, 10000,
                                        kVortelanServerName};
  return settings;
}

long long ownLinkHandle() {
  return QCoreApplication::applicationPid();
}

// Serves only as a liveness probe: a successful connection is closed again at once.
bool linkServerAnswers(const QString& name, int timeoutMs) {
  QLocalSocket sock;
  const bool ok = connectTo(sock, name, timeoutMs);
  if (ok) sock.disconnectFromServer();
  return ok;
}

// If the connection fails, the result has `connected` false and no reply. If fewer than four bytes
// arrive before the peer closes or the time runs out, `reply` stays empty.
CopyDataResult sendCopyData(const QString& name, const std::string& text, int timeoutMs) {
  CopyDataResult r;
  QLocalSocket sock;
  if (!connectTo(sock, name, timeoutMs)) return r;
  r.connected = true;
  // Read right after connecting, while the socket still has a descriptor to query.
  r.peerHandle = peerProcessId(sock);
  const std::vector<uint8_t> bytes = encodeCopyData(text);
  sock.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  sock.flush();
  QByteArray got;
  pumpUntil(
      &sock,
      [&] {
        // Reads accumulate across slices because the reply may arrive in pieces. The wait stops at
        // four bytes or when the peer has disconnected.
        got += sock.readAll();
        return got.size() >= 4 || sock.state() == QLocalSocket::UnconnectedState;
      },
      timeoutMs);
  // Picks up bytes that arrived after the last check inside `pumpUntil`.
  got += sock.readAll();
  // Only the first four bytes are decoded; anything after them is ignored.
  if (got.size() >= 4) r.reply = readLe32(reinterpret_cast<const uint8_t*>(got.constData()));
  sock.disconnectFromServer();
  return r;
}

bool sendToCatalogue(Project& p, const Solution& s, int n, std::string& buffer, Prompter& prompter) {
  const CatalogueLinkSettings& cfg = catalogueLinkSettings();
  bool found = false;
  {
    // The wait cursor's scope ends before any message box, so errors are shown with the normal
    // cursor.
    BusyCursor busy;
    found = linkServerAnswers(cfg.catalogueServer);
    if (!found) {
      // The catalogue gets the exchange text as it stands, as its command line.
      QProcess::startDetached(cfg.program, {QString::fromStdString(buffer)});
      // The always-false condition makes the full `startWaitMs` pass, with events still processed,
      // before the single second probe. The program is started at most once per call.
      pumpUntil(
          nullptr, [] { return false; }, cfg.startWaitMs);
      found = linkServerAnswers(cfg.catalogueServer);
    }
  }
  if (!found) {
    // The buffer is cleared on every return path, as the header promises.
    buffer.clear();
    prompter.message(MsgKind::Error, kRotavexNotFoundText, Buttons::Ok);
    return false;
  }
  buffer.clear();
  // The message text is built only once a catalogue has been found.
  const std::string text = catalogueSendText(p, s, n);
  CopyDataResult r;
  {
    BusyCursor busy;
    r = sendCopyData(cfg.catalogueServer, text, cfg.replyTimeoutMs);
  }
  buffer.clear();
  if (!r.connected) {
    prompter.message(MsgKind::Error, rotavexMissingText(ownLinkHandle()), Buttons::Ok);
    return false;
  }
  // A missing reply (an empty optional) also compares unequal here, so it is reported as not sent.
  if (r.reply != kReplyTaken) {
    prompter.message(MsgKind::Error, rotavexNotSentText(ownLinkHandle(), r.peerHandle), Buttons::Ok);
    return false;
  }
  return true;
}

void takeCatalogueText(EditorContext& ctx, const std::string& text) {
  // The buffer is filled before the notification, so whatever reacts to it already sees the new
  // text.
  ctx.catalogueData = text;
  catalogueDataReceived(text);
}

// The server is a child of the receiver, so Qt deletes it with the receiver; this is why the
// destructor can be defaulted.
CatalogueReceiver::CatalogueReceiver(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, &CatalogueReceiver::acceptConnection);
}

CatalogueReceiver::~CatalogueReceiver() = default;

// Listening again first closes any earlier listen. If listening fails and a live program answers
// within 500 ms, the name is left to it and the result is false. Otherwise the name is treated as
// left over, removed, and listening is tried once more.
bool CatalogueReceiver::listen(const QString& name) {
  if (server_->isListening()) server_->close();
  if (server_->listen(name)) return true;
  if (linkServerAnswers(name, 500)) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

bool CatalogueReceiver::isListening() const {
  return server_->isListening();
}

void CatalogueReceiver::acceptConnection() {
  // Drains every pending connection, because one newConnection signal can stand for several.
  while (QLocalSocket* sock = server_->nextPendingConnection()) {
    // Each connection has its own reader, kept alive by the lambda that shares it.
    auto reader = std::make_shared<CopyDataReader>();
    // The timer is a child of the socket and goes with it. It is started once and stopped only by
    // a complete message, so a message must finish within kIdleConnectionMs of connecting or the
    // connection is aborted.
    auto* idle = new QTimer(sock);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, sock, &QLocalSocket::abort);
    idle->start(kIdleConnectionMs);
    // On disconnection the socket is deleted later, and its timer and its lambda's reader go with
    // it.
    connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
    connect(sock, &QLocalSocket::readyRead, this, [this, sock, reader, idle] {
      const QByteArray data = sock->readAll();
      // Once a message is complete or refused, further bytes are read and discarded, so each
      // connection carries at most one message.
      if (reader->state() != CopyDataReader::State::Incomplete) return;
      const auto st =
          reader->feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
      // A refused message is dropped with no reply.
      if (st == CopyDataReader::State::Refused) {
        sock->abort();
      } else if (st == CopyDataReader::State::Complete) {
        // The timer is stopped so the peer keeps the connection while it reads the reply. The
        // signal is emitted before the write, so for direct connections the reply goes out after
        // the receivers have run.
        idle->stop();
        emit textReceived(reader->text());
        const std::vector<uint8_t> reply = encodeReply(kReplyReceived);
        sock->write(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()));
        sock->flush();
      }
    });
  }
}

}  // namespace vt
