#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/ui/scripted_edits.h"
#include "vortelan_version.h"

int main(int argc, char** argv) {
  // Answered before any window system is touched, so it works over ssh and in package checks.
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("vortelan %s\n", VORTELAN_VERSION);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("VORTELAN");
  QApplication::setApplicationVersion(VORTELAN_VERSION);
  // Ties the windows to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName("org.vortelan.Vortelan");
  QApplication::setWindowIcon(QIcon::fromTheme("org.vortelan.Vortelan"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  auto scripted = vt::ScriptedEdits::fromEnvironment();  // the kill test's hook; null normally
  vt::Program program(args, vt::findFolders());
  if (scripted) program.setPrompter(scripted->prompter());
  if (!program.prepareDataFiles()) return 1;
  if (!program.createMainWindow()) return 1;
  QApplication::restoreOverrideCursor();
  program.window()->show();
  program.offerRecovery();
  if (scripted) scripted->start(*program.window());
  return app.exec();
}
