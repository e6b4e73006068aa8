/*
 * Opens each editor dialog modally on the stack, builds what it needs from an EditorContext, and
 * writes the outcome of an accepted element editor back into that context. openElementEditor picks
 * the dialog by element type. run and report share the step that runs exec and then reports. While
 * the pump dialog runs, a file-level pointer holds it so that catalogue data arriving during exec
 * can reach it. The system options, pipe schedule and project information forms each have their
 * own opener, which hands the context's paths and history to the form.
 */
#include "editors/ui/element_editors.h"

#include <QMessageBox>
#include <QWidget>

#include "editors/pipe_schedule_db.h"
#include "editors/ui/element_dialogs.h"
#include "editors/ui/form_dialogs.h"
#include "model/project.h"

namespace vt {

namespace {
// The pump editor being shown, for data that arrives while it is open.
ui::PumpEditorDialog* openPumpEditor = nullptr;

// Hands the outcome of an accepted element editor back to the caller's context.
template <class Model>
void report(const Model& m, int placed, EditorContext& ctx) {
  // The flag is read back from the model, so the caller sees what the editor decided rather than
  // what it passed in.
  ctx.newElement = m.newElementFlag();
  ctx.newElemNumber = placed;
  ctx.clipCaption = m.clipCaption();
}

// Shared by the editors whose model's elem() is the number to report; the supply and gauge cases
// report placedElement() instead.
template <class Dialog>
bool run(Dialog& d, EditorContext& ctx) {
  if (d.exec() != QDialog::Accepted) return false;
  report(d.model(), d.model().elem(), ctx);
  return true;
}
}  // namespace

bool openElementEditor(QWidget* parent, Project& project, const std::string& caller, int elem, int type,
                       EditorContext& ctx) {
  // Only a new element is offered the joined pipe's diameter; the remembered kind passed is the
  // fitting one for a fitting and the valve one for every other type.
  EditorSetup setup{caller, elem, type, ctx.newElement, ctx.clipRecord, ctx.newElement ? ctx.joinedPipeDia : 0.0f,
                    type == kFitting ? ctx.lastFittingKind : ctx.lastValveKind};
  // Cleared before any dialog opens, so a cancelled editor leaves the caption empty.
  ctx.clipCaption.clear();
  switch (type) {
    case kPipe: {
      std::unique_ptr<PipeScheduleDb> db;
      // The schedule source exists only when both tables are open; otherwise the pipe editor gets
      // null. Declared before the dialog, it is destroyed after it.
      if (ctx.pipeSched && ctx.pipeSizes) db = std::make_unique<PipeScheduleDb>(*ctx.pipeSched, *ctx.pipeSizes);
      ui::PipeEditorDialog d(parent, project, setup, db.get());
      return run(d, ctx);
    }
    case kFitting:
    case kValve: {
      std::vector<ValfitKind> kinds;
      // With no valve-and-fitting table the kind list stays empty.
      if (ctx.valfit) kinds = loadValfitKinds(*ctx.valfit);
      ui::ValfitEditorDialog d(parent, project, setup, std::move(kinds));
      // Only an accepted editor updates the remembered kind, and only the one for its own type,
      // read from the model after exec.
      if (!run(d, ctx)) return false;
      (type == kFitting ? ctx.lastFittingKind : ctx.lastValveKind) = d.model().code();
      return true;
    }
    case kPump: {
      ui::PumpEditorDialog d(parent, project, setup, ctx.catalogueData);
      // Set only while exec runs and cleared before returning, so catalogueDataReceived does
      // nothing once this dialog is gone.
      openPumpEditor = &d;
      bool ok = run(d, ctx);
      openPumpEditor = nullptr;
      return ok;
    }
    case kFVH: {
      ui::FvhEditorDialog d(parent, project, setup);
      return run(d, ctx);
    }
    case kSupply: {
      ui::SupplyEditorDialog d(parent, project, setup);
      // Supply and gauge report placedElement(), which can name an existing node picked in the
      // editor rather than elem.
      if (d.exec() != QDialog::Accepted) return false;
      report(d.model(), d.model().placedElement(), ctx);
      return true;
    }
    case kGauge: {
      ui::GaugeEditorDialog d(parent, project, setup);
      if (d.exec() != QDialog::Accepted) return false;
      report(d.model(), d.model().placedElement(), ctx);
      return true;
    }
    default:
      // Any type outside the handled cases shows an error and counts as not accepted.
      project.prompter().message(MsgKind::Error, "No type defined, func(InsertNewElem)!");
      return false;
  }
}

void catalogueDataReceived(const std::string& text) {
  if (openPumpEditor) openPumpEditor->setCatalogueData(text);
}

bool openSystemOptions(QWidget* parent, Project& project, EditorContext& ctx) {
  ui::SystemOptionsDialog d(parent, project, ctx.liquidTablePath, ctx.configPath);
  d.setCommandHistory(ctx.history);
  return d.exec() == QDialog::Accepted;
}

void openPipeScheduleEditor(QWidget* parent, Project& project, EditorContext& ctx) {
  // Both tables are needed to build the schedule database; with either missing an error is shown
  // and no dialog opens.
  if (!ctx.pipeSched || !ctx.pipeSizes) {
    project.prompter().message(MsgKind::Error, "The pipe schedule tables are not open!");
    return;
  }
  PipeScheduleDb db(*ctx.pipeSched, *ctx.pipeSizes);
  ui::PipeScheduleDialog d(parent, project, db, ctx.projectFolder);
  d.exec();
}

bool openProjectInfo(QWidget* parent, Project& project, EditorContext& ctx) {
  ui::ProjectInfoDialog d(parent, project, ctx.configPath);
  d.setCommandHistory(ctx.history);
  return d.exec() == QDialog::Accepted;
}

}  // namespace vt
