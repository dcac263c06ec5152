/*
 * Queues scripted answers and logs what would have appeared on the screen, in one State shared by
 * the whole process. A test fills the queues first and then runs its code; for each item the
 * desktop layer can record it, take the next answer of its kind and write that answer back into
 * the record. Reset empties the queues, so that leftover answers do not reach the next test.
 */
#include "platform/desktop/Responder.h"

#include <deque>

namespace Responder {
namespace {

struct State {
  bool enabled = false;
  std::function<void(const String&)> onUnanswered;
  std::deque<Answer> files, colors, popups, modals;
  std::vector<ShownItem> shown;
  bool clipboardHasText = false;
  String clipboard;
  bool connected = false;
};

State& state() {
  static State s;
  return s;
}

std::deque<Answer>& queue(AnswerKind k) {
  State& s = state();
  switch (k) {
    case AnswerKind::File: return s.files;
    case AnswerKind::Color: return s.colors;
    case AnswerKind::PopUp: return s.popups;
    default: return s.modals;
  }
}

void push(AnswerKind k, Answer a) {
  // Set even for a cancelling answer: Take on an empty queue gives present false, which sets
  // "cancelled by the test" apart from "nothing queued".
  a.present = true;
  queue(k).push_back(std::move(a));
}

// The messages of the items of one kind shown, in order.
std::vector<String> messagesOf(const String& kind) {
  std::vector<String> out;
  for (const auto& s : state().shown)
    if (s.Kind == kind) out.push_back(s.Message);
  return out;
}

}  // namespace

void Enable(std::function<void(const String&)> onUnanswered) {
  state().enabled = true;
  state().onUnanswered = std::move(onUnanswered);
}

void Disable() { state().enabled = false; }
Boolean Enabled() { return state().enabled; }

void Reset() {
  // Leaves enabled and onUnanswered as they are, so the responder stays on across a reset.
  State& s = state();
  s.files.clear();
  s.colors.clear();
  s.popups.clear();
  s.modals.clear();
  s.shown.clear();
  s.clipboard.clear();
  s.clipboardHasText = false;
  s.connected = false;
}

void AnswerFile(const String& path) { push(AnswerKind::File, {.text = path}); }
void CancelFileDialog() { push(AnswerKind::File, {.cancelled = true}); }
void AnswerColor(Color c) { push(AnswerKind::Color, {.color = c}); }
void CancelColor() { push(AnswerKind::Color, {.cancelled = true}); }
void ChoosePopUp(const String& text) { push(AnswerKind::PopUp, {.text = text}); }
void DismissPopUp() { push(AnswerKind::PopUp, {.cancelled = true}); }
void PressInNextModal(const String& buttonName, std::vector<std::pair<String, String>> typed) {
  push(AnswerKind::Modal, {.text = buttonName, .typed = std::move(typed)});
}

void SetClipboardText(const String& text) {
  state().clipboard = text;
  state().clipboardHasText = true;
}
String ClipboardText() { return state().clipboard; }
Boolean ClipboardHasText() { return state().clipboardHasText; }
void ClearClipboard() {
  state().clipboard.clear();
  state().clipboardHasText = false;
}
void SetNetworkConnected(Boolean connected) { state().connected = connected; }
Boolean NetworkConnected() { return state().connected; }

// Refers to the live list: a later Record may move the items and Reset removes them, so keep no
// reference to an element across either.
const std::vector<ShownItem>& Shown() { return state().shown; }

std::vector<String> Messages() { return messagesOf("MsgBox"); }
std::vector<String> URLs() { return messagesOf("ShowURL"); }

Int32 Pending() {
  const State& s = state();
  return static_cast<Int32>(s.files.size() + s.colors.size() + s.popups.size() + s.modals.size());
}

Answer Take(AnswerKind kind) {
  auto& q = queue(kind);
  if (q.empty()) return Answer{};
  // First in, first out: after AnswerFile("a") and CancelFileDialog(), the first Take of File
  // gives the text "a", the second is cancelled and the third has present false.
  Answer a = q.front();
  q.pop_front();
  return a;
}

void Record(const ShownItem& item) { state().shown.push_back(item); }

void ReportUnanswered(const String& description) {
  const String what = "Unanswered under the test responder: " + description;
  if (state().onUnanswered) state().onUnanswered(what);
}

void SetLastAnswer(const String& answer) {
  // Goes to the newest record, so it has to be called before another item is recorded.
  if (!state().shown.empty()) state().shown.back().Answer = answer;
}

}  // namespace Responder
