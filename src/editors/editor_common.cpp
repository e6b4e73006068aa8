/*
 * Shared logic of the element editors: working out the editor mode from how it was opened, parsing
 * field texts, keeping IDs in the project's IDList, and choosing which record an editor reads at
 * opening and writes on acceptance. A derived editor remembers each field's shown text and reads
 * fields back with valueOf. It checks IDs with clashingElement, calls refuse on an error so the
 * dialog knows which field to focus, and calls commitId after acceptance. The target functions may
 * create a store element, while the source functions only look one up.
 */
#include "editors/editor_common.h"

#include <charconv>
#include <cmath>

#include "units/number_format.h"

namespace vt {

EditorMode editorModeOf(const EditorSetup& setup) {
  // The new-element flag wins over a clipboard caller.
  if (setup.newElement) return EditorMode::New;
  if (setup.caller == kClipboardCaller) return EditorMode::Clipboard;
  return EditorMode::Existing;
}

std::string trimmed(const std::string& text) {
  // Every byte up to the space, control characters included, counts as blank at either end.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::optional<double> numberOf(const std::string& text) {
  std::string t = trimmed(text);
  if (t.empty() || !IsNumber(t)) return std::nullopt;
  // from_chars does not take a leading plus sign, so it is skipped after IsNumber has accepted the
  // text.
  size_t b = t[0] == '+' ? 1 : 0;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data() + b, t.data() + t.size(), v);
  // Out-of-range values report an error, and infinities or NaN are rejected, so only finite
  // numbers come back.
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> positiveOf(const std::string& text) {
  auto v = numberOf(text);
  // Zero and negatives are rejected as well as non-numbers.
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

// mode_ and elem_ read setup_, not the moved-from setup; this works because setup_ is declared
// before them.
ElementEditorBase::ElementEditorBase(Project& project, EditorSetup setup)
    : project_(project), setup_(std::move(setup)), mode_(editorModeOf(setup_)), elem_(setup_.elem),
      newFlag_(setup_.newElement) {}

bool ElementEditorBase::refuse(const std::string& message, EditorField field) {
  // The focus field is set before the message is shown.
  focus_ = field;
  project_.prompter().message(MsgKind::Error, message);
  return false;
}

int ElementEditorBase::clashingElement(const std::string& id, const std::string& openingId) const {
  int holder = project_.IDList.find(id);
  // An ID that no element holds never clashes, whatever the mode.
  if (holder == 0) return 0;
  switch (mode_) {
    case EditorMode::New: return holder;
    case EditorMode::Existing:
      // Renaming an element to its own ID in another letter case is not a clash.
      return (id != openingId && holder != elem_) ? holder : 0;
    case EditorMode::Clipboard: return 0;
  }
  return 0;
}

void ElementEditorBase::commitId(const std::string& id, const std::string& openingId) {
  if (mode_ == EditorMode::Clipboard) {
    // Clipboard entries are not in IDList; a changed ID only becomes the entry's caption.
    if (id != openingId) clipCaption_ = id;
    return;
  }
  // A renamed existing element drops its old ID before the new one is added; an unchanged ID
  // leaves IDList as it is.
  if (mode_ == EditorMode::Existing && id != openingId) project_.IDList.remove(openingId);
  if (mode_ == EditorMode::New || id != openingId) project_.IDList.add(id, elem_);
}

double ElementEditorBase::valueOf(const std::string& field, const std::string& text, double stored,
                                  double factor) const {
  auto it = shown_.find(field);
  // Example: a stored 1.234 shown as "1.23" and left alone returns 1.234, while a typed "2" with
  // factor 1 returns 2. A text that is not a number returns kBlank, as an empty one does.
  if (it != shown_.end() && trimmed(it->second) == trimmed(text)) return stored;
  auto v = numberOf(text);
  return v ? *v / factor : kBlank;
}

template <class R>
static R* clipOf(const EditorSetup& s) {
  // Null when the clipboard's variant holds another record type or none.
  if (auto p = std::get_if<R*>(&s.clipRecord)) return *p;
  return nullptr;
}

template <class R>
static R* slotTarget(Project& p, const EditorSetup& s, int elem, const RecordView<R>& records, int type) {
  if (editorModeOf(s) == EditorMode::Clipboard) return clipOf<R>(s);
  // A missing slot, or one holding another element kind, is replaced by a fresh element of this
  // type before it is returned.
  if (!records[elem] || p.ElemType[elem] != type) p.createElement(elem, type);
  return records[elem];
}

static bool validElem(int elem) { return elem >= 1 && elem <= kMaxElem; }

Pipe* targetPipe(Project& p, const EditorSetup& s, int elem) {
  // An out-of-range element number is turned away before the store is indexed, except for
  // clipboard entries, which never index the store.
  if (!validElem(elem) && editorModeOf(s) != EditorMode::Clipboard) return nullptr;
  return slotTarget(p, s, elem, p.pipe, kPipe);
}
Valfit* targetValfit(Project& p, const EditorSetup& s, int elem) {
  if (!validElem(elem) && editorModeOf(s) != EditorMode::Clipboard) return nullptr;
  // Valfit and node slots take their type from s.type rather than from a fixed kind.
  return slotTarget(p, s, elem, p.valfit, s.type);
}
Pump* targetPump(Project& p, const EditorSetup& s, int elem) {
  if (!validElem(elem) && editorModeOf(s) != EditorMode::Clipboard) return nullptr;
  return slotTarget(p, s, elem, p.pump, kPump);
}
Node* targetNode(Project& p, const EditorSetup& s, int elem) {
  if (!validElem(elem) && editorModeOf(s) != EditorMode::Clipboard) return nullptr;
  return slotTarget(p, s, elem, p.node, s.type);
}
FVH* targetFvh(Project& p, const EditorSetup& s, int elem) {
  if (!validElem(elem) && editorModeOf(s) != EditorMode::Clipboard) return nullptr;
  return slotTarget(p, s, elem, p.fvh, kFVH);
}

template <class R>
static const R* sourceOf(const EditorSetup& s, const R* existing) {
  switch (editorModeOf(s)) {
    case EditorMode::New: return nullptr;
    case EditorMode::Clipboard: return clipOf<R>(s);
    case EditorMode::Existing: return existing;
  }
  return nullptr;
}

const Pipe* sourcePipe(Project& p, const EditorSetup& s) {
  return sourceOf<Pipe>(s, validElem(s.elem) ? p.pipe[s.elem] : nullptr);
}
const Valfit* sourceValfit(Project& p, const EditorSetup& s) {
  return sourceOf<Valfit>(s, validElem(s.elem) ? p.valfit[s.elem] : nullptr);
}
const Pump* sourcePump(Project& p, const EditorSetup& s) {
  return sourceOf<Pump>(s, validElem(s.elem) ? p.pump[s.elem] : nullptr);
}
const Node* sourceNode(Project& p, const EditorSetup& s, int elem) {
  // Unlike the other source functions, a new element here still gets the store's node at elem, and
  // the number comes from the argument rather than s.elem.
  if (editorModeOf(s) == EditorMode::Clipboard) return clipOf<Node>(s);
  return validElem(elem) ? p.node[static_cast<size_t>(elem)] : nullptr;
}
const FVH* sourceFvh(Project& p, const EditorSetup& s) {
  return sourceOf<FVH>(s, validElem(s.elem) ? p.fvh[s.elem] : nullptr);
}

std::string fixed2(double v) { return formatFixed(v, 15, 2); }
std::string fixed3(double v) { return formatFixed(v, 15, 3); }

std::string shownOrEmpty(float stored, double factor) {
  // The blank marker shows as an empty field rather than as a scaled number.
  if (stored == kBlank) return "";
  return fixed2(stored * factor);
}

}  // namespace vt
