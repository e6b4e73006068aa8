/*
 * Sorts solver message lines into levels by keyword, gives each level a display colour, and
 * decides what a click on a line should do. clickLine starts from an empty ClickOutcome that means
 * no action. It runs a suggestion's command or goes to an element, first asking through the
 * Prompter unless the project is in expert mode.
 */
#include "solver/message_list.h"

#include "model/project.h"

namespace vt {

MessageLevel levelOf(const std::string& text) {
  auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
  // Checked first: an element ID in a check line must not make it read as a warning.
  if (const size_t start = text.find_first_not_of(' ');
      start != std::string::npos && text.compare(start, 8, "Check - ") == 0)
    return MessageLevel::DesignCheck;
  // Order settles ties: a line holding both "Warning" and "Good!" counts as ErrorOrWarning.
  if (has("Error") || has("Warning")) return MessageLevel::ErrorOrWarning;
  if (has("Suggestion") || has("Poor")) return MessageLevel::Suggestion;
  if (has("Info")) return MessageLevel::Information;
  if (has("Good!")) return MessageLevel::Good;
  return MessageLevel::Plain;
}

Rgb colourOf(MessageLevel level) {
  switch (level) {
    case MessageLevel::ErrorOrWarning:
    // Suggestions share the error red.
    case MessageLevel::Suggestion: return {255, 0, 0};
    case MessageLevel::Information: return {0, 0, 255};
    case MessageLevel::Good: return {0, 128, 0};
    case MessageLevel::DesignCheck: return {191, 95, 0};  // dark orange: a design matter, not a fault
    case MessageLevel::Plain: break;
  }
  return {0, 0, 0};
}

MessageLevel MessageLine::level() const { return levelOf(text); }
Rgb MessageLine::colour() const { return colourOf(level()); }

std::vector<std::string> MessageList::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

ClickOutcome clickLine(const MessageLine& line, const Project& project, Prompter& prompter) {
  ClickOutcome out;
  const bool expert = project.proj.Expert;
  // This is a raw substring test, not level(), so a "Check - " line that contains "Suggestion" is
  // still handled as a suggestion.
  if (line.text.find("Suggestion") != std::string::npos) {
    // A suggestion without a command does nothing, even if it names an element.
    if (!line.command) return out;
    if (!expert &&
        prompter.message(MsgKind::Information, line.command->hint, Buttons::YesNo) != Answer::Yes)
      return out;
    out.action = ClickOutcome::Action::RunCommand;
    // The raw pointer comes from line.command, so line must outlive the outcome.
    out.command = line.command.get();
    return out;
  }
  const int n = line.element;
  // Zero means no element is linked. Negative values skip the ID lookup and the prompt.
  if (n == 0) return out;
  if (n < 0) {  // gotoElement ignores it, but the window still hides
    out.action = ClickOutcome::Action::GoToElement;
    out.element = n;
    return out;
  }
  const std::string id = project.ElemID(n);
  // An empty ID means the element is gone, so an error is shown and no action is returned.
  if (id.empty()) {
    prompter.message(MsgKind::Error, kElementRemovedText, Buttons::Ok);
    return out;
  }
  if (!expert &&
      prompter.message(MsgKind::Confirmation, "Go to element " + id + "?", Buttons::YesNo) != Answer::Yes)
    return out;
  out.action = ClickOutcome::Action::GoToElement;
  out.element = n;
  return out;
}

}  // namespace vt
