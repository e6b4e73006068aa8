// A stand-in for the pump catalogue in tests: a local server under a given name that reads each
// message by the documented framing (written here on its own, not with the program's reader),
// records it and answers with a chosen reply; and a sender that hands pump data to VORTELAN's
// server as the catalogue would. Not shipped.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QString>
#include <vector>

namespace vt::test {

class CataloguePeer {
 public:
  struct Message {
    quint32 dwData = 0;
    quint32 cbData = 0;
    QByteArray payload;  // the cbData bytes after the header
    QString text;        // payload read as zero-terminated UTF-16LE
  };

  explicit CataloguePeer(const QString& name, quint32 reply = 2006);
  ~CataloguePeer();
  bool isListening() const { return server_.isListening(); }

  quint32 reply;
  std::vector<Message> received;
  int connections = 0;

  // Sends `text` to the server `name` as one message; the reply, or -1 when there was none.
  static qint64 sendTo(const QString& name, const QString& text, int timeoutMs = 3000);
  // Sends raw bytes and reports whether anything came back before the peer closed or time ran out.
  static QByteArray sendRaw(const QString& name, const QByteArray& bytes, int timeoutMs = 1000);

 private:
  QLocalServer server_;
};

}  // namespace vt::test
