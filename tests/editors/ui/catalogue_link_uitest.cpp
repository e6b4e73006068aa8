// The pump-catalogue link over local sockets, with a test peer playing the catalogue: what is
// sent for a solved pump, the catalogue missing (started once, then "Rotavex not found!"), a wrong
// reply, data sent back to VORTELAN taken into the pump editor, and a message that is too large.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "editors/catalogue_link.h"
#include "editors/editor_fixture.h"
#include "editors/ui/catalogue_link_transport.h"
#include "editors/ui/catalogue_peer_support.h"
#include "editors/ui/element_dialogs.h"
#include "editors/ui/element_editors.h"
#include "solver/solution.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"

using namespace vt;

namespace {

// Sump at 0 ft, pump 100/95/85/70 ft at 100 gpm steps, 500 ft of 4 in pipe, tank at 50 ft.
struct PumpLine {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  int pump = 0;
  PumpLine() {
    b.supply(0, "Sump", 0);
    pump = b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    b.pipe(0, "P1", 500, 4, 120);
    b.supply(0, "Tank", 50);
    s.RunSolution();
  }
};

QString unique(const char* what) {
  return QString("vt-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

}  // namespace

class CatalogueLinkTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void sendsTheTwentyLinesOfTheSolvedPump();
  void missingCatalogueIsStartedOnceThenNotFound();
  void wrongReplyIsReportedWithBothHandles();
  void dataSentBackReachesTheNextPumpEditor();
  void oversizedMessageIsRefusedWithoutReply();
};

void CatalogueLinkTest::init() {
  CatalogueLinkSettings& cfg = catalogueLinkSettings();
  cfg.catalogueServer = unique("rotavex");
  cfg.ownServer = unique("vortelan");
  cfg.program = unique("no-such-catalogue");
  cfg.startWaitMs = 100;
  cfg.replyTimeoutMs = 3000;
}

void CatalogueLinkTest::sendsTheTwentyLinesOfTheSolvedPump() {
  PumpLine r;
  QVERIFY(r.p.proj.Solved);
  test::CataloguePeer peer(catalogueLinkSettings().catalogueServer);
  QVERIFY(peer.isListening());
  ScriptedPrompter prompter;
  std::string buffer = "PX-1\r\nolder data\r\n";
  QVERIFY(sendToCatalogue(r.p, r.s, r.pump, buffer, prompter));
  QVERIFY(prompter.shown.empty());
  QVERIFY(buffer.empty());
  QCOMPARE(int(peer.received.size()), 1);
  const auto& m = peer.received[0];
  QCOMPARE(m.dwData, 4444u);
  const QStringList lines = m.text.split("\r\n");
  QCOMPARE(lines.size(), 21);  // 20 lines, each ended by CR LF
  QCOMPARE(lines[20], QString());
  QCOMPARE(m.cbData, quint32(2 * m.text.size() + 1));
  QCOMPARE(m.payload.size(), int(m.cbData));
  QCOMPARE(lines[3], QString("50.00     "));
  QCOMPARE(lines[5], QString("Water"));
  QCOMPARE(lines[6], QString("60.00     "));
  QCOMPARE(lines[11], QString(" "));  // empty project name
  QCOMPARE(m.text.toStdString(), catalogueSendText(r.p, r.s, r.pump));
}

void CatalogueLinkTest::missingCatalogueIsStartedOnceThenNotFound() {
  PumpLine r;
  // A stand-in program that only notes its command line: it shows the start happened with the
  // exchange text, and that nothing answered afterwards.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString script = dir.filePath("Rotavex");
  const QString out = dir.filePath("args.txt");
  {
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(out).toUtf8());
  }
  QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  catalogueLinkSettings().program = script;
  ScriptedPrompter prompter;
  std::string buffer = "PX-1\r\n";
  QVERIFY(!sendToCatalogue(r.p, r.s, r.pump, buffer, prompter));
  QCOMPARE(int(prompter.shown.size()), 1);
  QCOMPARE(prompter.shown[0].kind, MsgKind::Error);
  QCOMPARE(QString::fromStdString(prompter.shown[0].text), QString("Rotavex not found!"));
  QVERIFY(buffer.empty());
  auto written = [&] {
    QFile args(out);
    return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
  };
  QTRY_COMPARE(written(), QByteArray("PX-1\r\n"));
}

void CatalogueLinkTest::wrongReplyIsReportedWithBothHandles() {
  PumpLine r;
  test::CataloguePeer peer(catalogueLinkSettings().catalogueServer, 1);
  ScriptedPrompter prompter;
  std::string buffer;
  QVERIFY(!sendToCatalogue(r.p, r.s, r.pump, buffer, prompter));
  QCOMPARE(int(peer.received.size()), 1);
  QCOMPARE(int(prompter.shown.size()), 1);
  const QString pid = QString::number(QCoreApplication::applicationPid());
  // The peer runs in this process, so both handles are this process's id.
  QCOMPARE(QString::fromStdString(prompter.shown[0].text),
           "Rotavex found, but data was not successfully sent! VORTELAN handle = " + pid +
               " Rotavex handle = " + pid);
}

void CatalogueLinkTest::dataSentBackReachesTheNextPumpEditor() {
  test::EditorFixture f;
  EditorContext ctx;
  CatalogueReceiver receiver;
  QObject::connect(&receiver, &CatalogueReceiver::textReceived, [&ctx](const std::string& t) { takeCatalogueText(ctx, t); });
  QVERIFY(receiver.listen(catalogueLinkSettings().ownServer));
  const QString data =
      "PX-100-ABCDEFGHIJKLMNOP\r\nEnd suction 6x8\r\nunused\r\n1750\r\n100\r\n150\r\n145\r\n130\r\n100\r\n"
      "-19999\r\n8\r\n13\r\n";
  // No pump editor is open: the data only waits in the buffer.
  QCOMPARE(test::CataloguePeer::sendTo(catalogueLinkSettings().ownServer, data), qint64(1004));
  QCOMPARE(QString::fromStdString(ctx.catalogueData), data);

  // The next pump editor opened offers it, and takes it over on a click.
  ui::PumpEditorDialog d(nullptr, f.p, f.newSetup(kPump), ctx.catalogueData);
  d.show();
  auto* button = d.findChild<QPushButton*>("btnRXData");
  QVERIFY(button && button->isVisible());
  QCOMPARE(button->text(), QString("Click to use Rotavex data - PX-100-ABCDEFGHIJKLM"));
  button->click();
  auto field = [&](const char* name) { return d.findChild<QLineEdit*>(name)->text(); };
  QCOMPARE(field("EditPumpID"), QString("PX-100-ABC"));
  QCOMPARE(field("EditPumpDescription"), QString("End suction 6x8"));
  QCOMPARE(field("EditSpeed1"), QString("1750"));
  QCOMPARE(field("EditIncr"), QString("100.00"));
  QCOMPARE(field("EditShut"), QString("150.00"));
  QCOMPARE(field("EditN1Incr"), QString());  // "-19999": none
  QCOMPARE(field("EditN2Incr"), QString("8.00"));

  // A second program cannot take the name while this one listens.
  CatalogueReceiver second;
  QVERIFY(!second.listen(catalogueLinkSettings().ownServer));
  QVERIFY(receiver.isListening());
}

void CatalogueLinkTest::oversizedMessageIsRefusedWithoutReply() {
  EditorContext ctx;
  ctx.catalogueData = "kept";
  CatalogueReceiver receiver;
  QObject::connect(&receiver, &CatalogueReceiver::textReceived, [&ctx](const std::string& t) { takeCatalogueText(ctx, t); });
  QVERIFY(receiver.listen(catalogueLinkSettings().ownServer));
  // dwData 4444 and a size of 2^20 + 1 bytes: more than a catalogue ever sends.
  const QByteArray header("\x5C\x11\x00\x00\x01\x00\x10\x00", 8);
  QCOMPARE(test::CataloguePeer::sendRaw(catalogueLinkSettings().ownServer, header + QByteArray(64, 'A')),
           QByteArray());
  QCOMPARE(QString::fromStdString(ctx.catalogueData), QString("kept"));
  // The receiver still answers a proper message afterwards.
  QCOMPARE(test::CataloguePeer::sendTo(catalogueLinkSettings().ownServer, "PX\r\n"), qint64(1004));
  QCOMPARE(QString::fromStdString(ctx.catalogueData), QString("PX\r\n"));
}

QTEST_MAIN(CatalogueLinkTest)
#include "catalogue_link_uitest.moc"
