// The pump-catalogue link through the whole program: the element menu's "Rotavex" sends to a test
// peer and the status bar says so; data sent back lands in the exchange buffer the pump editor reads.
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "editors/catalogue_link.h"
#include "editors/ui/catalogue_link_transport.h"
#include "editors/ui/catalogue_peer_support.h"
#include "editors/ui/element_editors.h"
#include "solver/solution.h"
#include "solver/ui/solution_window.h"
#include "workspace/ui/workspace_widget.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
// The test peer that plays the catalogue.
#include "editors/ui/catalogue_peer_support.cpp"
#include "app/ui/test_home.h"

using namespace vt;

class CatalogueLinkAppTest : public QObject {
  Q_OBJECT
 private slots:
  void rotavexSendsAndDataComesBack();
};

void CatalogueLinkAppTest::rotavexSendsAndDataComesBack() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString pid = QString::number(QCoreApplication::applicationPid());
  CatalogueLinkSettings& cfg = catalogueLinkSettings();
  cfg.catalogueServer = "vt-app-test-rotavex-" + pid;
  cfg.ownServer = "vt-app-test-vortelan-" + pid;
  cfg.program = "vt-app-test-no-catalogue-" + pid;
  cfg.startWaitMs = 100;

  const ProgramFolders f = test::foldersIn(home);
  ScriptedPrompter prompter;
  Program program({}, f);
  program.setPrompter(&prompter);
  QVERIFY(program.prepareDataFiles());
  program.createMainWindow();
  MainWindow& w = *program.window();

  // Sump - pump - 500 ft of 4 in pipe - tank 50 ft up, solved in the window's own solution.
  Project& p = w.project();
  p.ClearProject();  // whatever the start-up opened
  p.sys.SysType = 1;
  test::SystemBuilder b(p);
  b.supply(0, "Sump", 0);
  const int pu = b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  b.pipe(0, "P1", 500, 4, 120);
  b.supply(0, "Tank", 50);
  w.solutionWindow()->solution().RunSolution();
  QVERIFY(p.proj.Solved);

  test::CataloguePeer peer(cfg.catalogueServer);
  emit w.workspace()->rotavexRequested(pu);  // the pump's "Rotavex"
  QCOMPARE(int(peer.received.size()), 1);
  QVERIFY(peer.received[0].text.startsWith(
      QString::fromStdString(catalogueSendLines(p, w.solutionWindow()->solution(), pu)[0])));
  QCOMPARE(w.statusLabel()->text(), QString("Data sent to Rotavex!"));
  QVERIFY(prompter.texts().empty());

  const QString data =
      "PX-100\r\nEnd suction\r\n\r\n1750\r\n100\r\n150\r\n145\r\n130\r\n100\r\n5\r\n8\r\n13\r\n";
  QCOMPARE(test::CataloguePeer::sendTo(cfg.ownServer, data), qint64(1004));
  QCOMPARE(QString::fromStdString(w.services().editorContext->catalogueData), data);
}

QTEST_MAIN(CatalogueLinkAppTest)
#include "catalogue_link_app_uitest.moc"
