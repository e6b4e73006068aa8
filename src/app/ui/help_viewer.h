// The bundled help shown inside the program, so that Help works on a machine without a web browser.
#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace vt {

class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);
  // Shows the page of `file`, scrolled to `anchor` when it is not empty.
  void showPage(const QString& file, const QString& anchor);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace vt
