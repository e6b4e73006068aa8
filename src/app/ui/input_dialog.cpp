/*
 * A modal one-line text prompt that records which of its three buttons ended it. Every way out
 * goes through finishWith or the reject override, and both set outcome_ before the dialog closes.
 * Callers read outcome() and text() after exec returns. exec itself yields Accepted for OK,
 * Rejected for Cancel and 2 for Handle Individually.
 */
#include "app/ui/input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt {

InputDialog::InputDialog(const QString& title, const QString& prompt, const QString& initial, int maxLength,
                         bool showHandleIndividually, bool /*expert*/, QWidget* parent)
    : QDialog(parent), initial_(initial) {
  setWindowTitle(title);
  setModal(true);
  lbInputPrompt_ = new QLabel(prompt, this);
  lbInputPrompt_->setObjectName("lbInputPrompt");
  lbInputPrompt_->setWordWrap(true);
  edPrefix_ = new QLineEdit(initial, this);
  edPrefix_->setObjectName("edPrefix");
  // A zero or negative maxLength leaves the field at Qt's own default length limit.
  if (maxLength > 0) edPrefix_->setMaxLength(maxLength);
  btnOk_ = new QPushButton("&OK", this);
  btnCancel_ = new QPushButton("&Cancel", this);
  btnHandle_ = new QPushButton("&Handle Individually", this);
  btnOk_->setObjectName("btnOK");
  btnCancel_->setObjectName("btnCancel");
  btnHandle_->setObjectName("btnHandleIndividually");
  btnHandle_->setVisible(showHandleIndividually);
  // Enter answers OK, as in every other dialog of the program: a user who typed a new ID and pressed
  // Enter expects it taken, in and out of expert mode.
  for (QPushButton* b : {btnOk_, btnCancel_, btnHandle_}) b->setAutoDefault(false);
  btnOk_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  buttons->addWidget(btnHandle_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbInputPrompt_);
  layout->addWidget(edPrefix_);
  layout->addLayout(buttons);

  connect(btnOk_, &QPushButton::clicked, this, [this] { finishWith(Outcome::Ok); });
  connect(btnCancel_, &QPushButton::clicked, this, [this] { finishWith(Outcome::Cancel); });
  connect(btnHandle_, &QPushButton::clicked, this, [this] { finishWith(Outcome::HandleIndividually); });
  connect(edPrefix_, &QLineEdit::returnPressed, this, &InputDialog::onReturnPressed);
  edPrefix_->setFocus();
  edPrefix_->selectAll();
}

// Handle Individually also returns the field's text. Only Cancel falls back to the initial value,
// and that includes Escape and the title bar's close, which reach the reject override.
QString InputDialog::text() const { return outcome_ == Outcome::Cancel ? initial_ : edPrefix_->text(); }

// Escape and the window's close button come here, so they count as Cancel just as the button does.
void InputDialog::reject() {
  outcome_ = Outcome::Cancel;
  QDialog::reject();
}

// Cancel calls QDialog::reject directly rather than the override, since outcome_ is already set.
// The other two end exec with a result code, and 2 stands for Handle Individually because QDialog
// has no code of its own for it.
void InputDialog::finishWith(Outcome o) {
  outcome_ = o;
  if (o == Outcome::Cancel)
    QDialog::reject();
  else
    done(o == Outcome::Ok ? QDialog::Accepted : 2);
}

void InputDialog::onReturnPressed() { finishWith(Outcome::Ok); }

}  // namespace vt
