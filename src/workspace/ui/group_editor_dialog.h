// The group editor's window: a .ui form over the core GroupEdit. Every handler hands the widget's
// new value to the model and then shows the model's state again; the listing, the refusals and the
// commit are the model's.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "workspace/group_edit.h"

namespace Ui {
class GroupEditorDialog;
}

class QTreeWidget;

namespace vt {
class CommandHistory;
}

namespace vt::ui {

class GroupEditorDialog : public QDialog {
  Q_OBJECT
 public:
  // selectionList outlives the dialog (each listing starts it afresh); kinds: the valve and fitting
  // table's rows, for the K of a new diameter.
  GroupEditorDialog(QWidget* parent, Project& project, std::vector<std::string>& selectionList,
                    std::vector<ValfitKind> kinds, GroupEditHooks hooks);
  ~GroupEditorDialog() override;

  GroupEdit& model() { return model_; }
  // The undo history a commit goes through as one step; without one it is applied alone.
  void setCommandHistory(CommandHistory* history) { history_ = history; }
  QTreeWidget* selectedElements() const;
  // Width of the left panel and of the selection box, the two parts of the dialog's width.
  static constexpr int kPanelWidth = 392;
  static constexpr int kBoxWidth = 202;

  // The popup menu's commands on the selected row.
  void Remove1Click();
  void CloseeditorandfindthiselementClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void connectControls();
  void refresh();
  void fillList();
  void btnGoClick();
  void btnCommitClick();
  void showPopup(const QPoint& at);
  int selectedRow() const;

  std::unique_ptr<Ui::GroupEditorDialog> ui_;
  GroupEdit model_;
  Project& project_;
  CommandHistory* history_ = nullptr;
  bool refreshing_ = false;
  bool placed_ = false;
};

// "Group Edit/Find...": creates the dialog, shows it modally and releases it when it closes.
void openGroupEditor(QWidget* parent, Project& project, std::vector<std::string>& selectionList,
                     std::vector<ValfitKind> kinds, GroupEditHooks hooks, CommandHistory* history = nullptr);

}  // namespace vt::ui
