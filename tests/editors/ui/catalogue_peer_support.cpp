#include "editors/ui/catalogue_peer_support.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

namespace vt::test {

namespace {

// Callers check that four bytes are there before reading, so the default 0 is never the answer
// they rely on.
quint32 le32(const QByteArray& b, int at) {
  QDataStream in(b.mid(at, 4));
  in.setByteOrder(QDataStream::LittleEndian);
  quint32 v = 0;
  in >> v;
  return v;
}

QByteArray le32Bytes(quint32 v) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  s << v;
  return out;
}

// Lets the event loop run (the program under test shares this thread) until done or timed out.
void spin(const std::function<bool()>& done, int ms) {
  // Each pass runs a nested loop for at most 10 ms so socket signals get delivered, so the wait
  // can run past ms by up to one pass.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace

CataloguePeer::CataloguePeer(const QString& name, quint32 r) : reply(r) {
  // Removing the name first keeps a server left behind by an earlier run from making listen fail;
  // success is reported through isListening.
  QLocalServer::removeServer(name);
  server_.listen(name);
  QObject::connect(&server_, &QLocalServer::newConnection, [this] {
    while (QLocalSocket* sock = server_.nextPendingConnection()) {
      ++connections;
      // Each connection gets its own buffer, shared with its readyRead handler, so partial reads
      // add up across signals.
      auto buf = std::make_shared<QByteArray>();
      QObject::connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
      QObject::connect(sock, &QLocalSocket::readyRead, sock, [this, sock, buf] {
        *buf += sock->readAll();
        // Waits for the whole header, then for 8 + cb bytes: text "PX\r\n" gives cb = 9, so 17
        // bytes in all.
        if (buf->size() < 8) return;
        const quint32 cb = le32(*buf, 4);
        if (static_cast<quint32>(buf->size()) < 8 + cb) return;
        Message m;
        m.dwData = le32(*buf, 0);
        m.cbData = cb;
        m.payload = buf->mid(8, static_cast<int>(cb));
        const auto* units = reinterpret_cast<const char16_t*>(m.payload.constData());
        int n = 0;
        while (n < static_cast<int>(cb / 2) && units[n] != 0) ++n;
        m.text = QString::fromUtf16(units, n);
        received.push_back(m);
        // Clearing makes the next message on this connection start at a fresh header.
        buf->clear();
        sock->write(le32Bytes(reply));
        sock->flush();
      });
    }
  });
}

CataloguePeer::~CataloguePeer() {
  server_.close();
}

QByteArray CataloguePeer::sendRaw(const QString& name, const QByteArray& bytes, int timeoutMs) {
  QLocalSocket sock;
  sock.connectToServer(name);
  spin([&] { return sock.state() != QLocalSocket::ConnectingState; }, timeoutMs);
  // An empty array means no connection was made before the timeout.
  if (sock.state() != QLocalSocket::ConnectedState) return {};
  sock.write(bytes);
  sock.flush();
  QByteArray got;
  spin(
      [&] {
        got += sock.readAll();
        // A receiver that closes without answering yields an empty array, which is how a refused
        // message shows.
        return got.size() >= 4 || sock.state() == QLocalSocket::UnconnectedState;
      },
      timeoutMs);
  return got;
}

qint64 CataloguePeer::sendTo(const QString& name, const QString& text, int timeoutMs) {
  // Text "PX\r\n" is 4 units, so 8 bytes here plus one zero byte gives 9.
  QByteArray payload(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  payload.append('\0');  // the first byte of the terminating zero: 2n + 1 bytes
  const QByteArray msg = le32Bytes(4444) + le32Bytes(static_cast<quint32>(payload.size())) + payload;
  const QByteArray got = sendRaw(name, msg, timeoutMs);
  // The first four reply bytes are read as the reply value; fewer than four means no reply, so -1.
  return got.size() >= 4 ? static_cast<qint64>(le32(got, 0)) : -1;
}

}  // namespace vt::test
