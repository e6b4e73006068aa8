// The pump-catalogue link over local sockets: sending a pump's data to the catalogue program
// (the element menu's "Rotavex") and receiving pump data from it at the main window. The bytes of a
// message are described in editors/catalogue_link.h.
//
// Waiting for the catalogue runs a local event loop that leaves user input aside, so the windows
// keep painting and a catalogue (or a test peer) in this same thread can answer.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "model/prompter.h"

class QLocalServer;

namespace vt {

class Project;
class Solution;
struct EditorContext;

struct CatalogueLinkSettings {
  QString catalogueServer;  // "Rotavex 3"
  QString program;          // "Rotavex", started from the PATH when the catalogue is not there
  int startWaitMs;          // 5000: how long a started catalogue gets before it is looked for again
  int replyTimeoutMs;       // how long a connected peer may take to answer
  QString ownServer;        // "VORTELAN": where the catalogue sends its data
};
// The settings every link operation uses; tests point them at their own names.
CatalogueLinkSettings& catalogueLinkSettings();

// The handle numbers of the error texts: this process's id, and the peer's process id (0 when it
// cannot be learnt).
long long ownLinkHandle();

struct CopyDataResult {
  bool connected = false;
  std::optional<uint32_t> reply;
  long long peerHandle = 0;
};
// One message to the server `name`, waiting for its reply.
CopyDataResult sendCopyData(const QString& name, const std::string& text, int timeoutMs);
// Whether a server of that name accepts a connection (the connection is closed again at once).
bool linkServerAnswers(const QString& name, int timeoutMs = 1000);

// Rotavex1Click: sends pump n's data to the catalogue, starting it once when it is not running.
// `buffer` is the exchange buffer; it is empty afterwards in every case. True when the catalogue
// answered 2006 (the caller shows kDataSentText); the failures are shown through `prompter`.
bool sendToCatalogue(Project& p, const Solution& s, int n, std::string& buffer, Prompter& prompter);

// Fills the exchange buffer with received text and shows the catalogue-data button of an open pump
// editor.
void takeCatalogueText(EditorContext& ctx, const std::string& text);

// The main window's end: listens for messages from the catalogue, hands each text over and answers
// 1004.
class CatalogueReceiver : public QObject {
  Q_OBJECT
 public:
  explicit CatalogueReceiver(QObject* parent = nullptr);
  ~CatalogueReceiver() override;
  // Listens under `name`. A socket file left by a program that ended is removed first; false when
  // another live program already listens there (it keeps the name).
  bool listen(const QString& name);
  bool isListening() const;

 signals:
  // A complete message arrived (answered 1004 right after its receivers have run).
  void textReceived(const std::string& text);

 private:
  void acceptConnection();
  QLocalServer* server_ = nullptr;
};

}  // namespace vt
