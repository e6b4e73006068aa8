/*
 * Gives every Prompter a default input dialog and implements ScriptedPrompter, which answers from
 * queues with separate cursors and logs what it shows. Each queue is read in call order, and once
 * it runs out each method falls back to a fixed default.
 */
#include "model/prompter.h"

namespace vt {

// Only Ok or Cancel can come back, because the length limit and the extra-button flag are not
// passed to inputLine.
InputReply Prompter::inputDialog(const std::string& caption, const std::string& prompt, const std::string& initial,
                                 int, bool) {
  auto text = inputLine(caption, prompt, initial);
  if (text) return {InputOutcome::Ok, *text};
  return {InputOutcome::Cancel, initial};
}

InputReply ScriptedPrompter::inputDialog(const std::string& caption, const std::string& prompt,
                                         const std::string& initial, int maxLength, bool handleIndividually) {
  // Recorded before the branch, so maxLengths gets one entry per call even when the reply comes
  // from inputs.
  maxLengths.push_back(maxLength);
  if (nextReply_ < inputReplies.size()) {
    // The caption is pushed only here because the fallback goes through inputLine, which pushes it
    // itself.
    prompts.push_back(caption);
    InputReply r = inputReplies[nextReply_++];
    // A scripted Cancel always carries the initial text, whatever text the script held.
    if (r.outcome == InputOutcome::Cancel) r.text = initial;
    return r;
  }
  return Prompter::inputDialog(caption, prompt, initial, maxLength, handleIndividually);
}

Answer ScriptedPrompter::message(MsgKind kind, const std::string& text, Buttons buttons, Answer defaultButton) {
  Answer a;
  if (nextAnswer_ < answers.size()) {
    a = answers[nextAnswer_++];
  } else if (defaultButton != Answer::None) {
    a = defaultButton;
  } else {
    a = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  }
  shown.push_back({kind, text, buttons, a});
  return a;
}

std::optional<std::string> ScriptedPrompter::inputLine(const std::string& caption, const std::string&,
                                                       const std::string&) {
  prompts.push_back(caption);
  return nextInput_ < inputs.size() ? inputs[nextInput_++] : std::nullopt;
}

std::optional<std::string> ScriptedPrompter::openFileName(const std::string& title, const std::string&,
                                                          const std::string&) {
  prompts.push_back(title);
  return nextFile_ < fileNames.size() ? fileNames[nextFile_++] : std::nullopt;
}

std::optional<std::string> ScriptedPrompter::saveFileName(const std::string& title, const std::string&,
                                                          const std::string&, const std::string&) {
  prompts.push_back(title);
  // Shares fileNames and nextFile_ with openFileName, so both chooser kinds draw from one queue in
  // the order they are called.
  return nextFile_ < fileNames.size() ? fileNames[nextFile_++] : std::nullopt;
}

std::vector<std::string> ScriptedPrompter::texts() const {
  std::vector<std::string> out;
  for (const auto& m : shown) out.push_back(m.text);
  return out;
}

}  // namespace vt
