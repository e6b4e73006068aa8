/*
 * Shows the help files in a non-modal dialog that holds a QTextBrowser. Links are handled by hand:
 * local or relative ones open in the same browser, resolved against the current page, and all
 * others go to QDesktopServices.
 */
#include "app/ui/help_viewer.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vt {

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpViewer");
  setWindowTitle("VORTELAN Help");
  setModal(false);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  // Pages of the help open here; addresses outside it go to whatever the desktop offers.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.isLocalFile() || url.isRelative())
      browser_->setSource(browser_->source().resolved(url));
    else
      QDesktopServices::openUrl(url);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(browser_, 1);
  lay->addWidget(buttons);
  resize(760, 640);
}

void HelpViewer::showPage(const QString& file, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(file);
  // Reload only for a different file: the fragment is stripped before comparing, so moving between
  // anchors of one page keeps it loaded.
  if (browser_->source().adjusted(QUrl::RemoveFragment) != url) browser_->setSource(url);
  if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
  show();
  raise();
  // Raising and activating bring forward a viewer that is already open behind other windows.
  activateWindow();
}

}  // namespace vt
