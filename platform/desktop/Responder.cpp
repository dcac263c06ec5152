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
  a.present = true;
  queue(k).push_back(std::move(a));
}

}  // namespace

void Enable(std::function<void(const String&)> onUnanswered) {
  state().enabled = true;
  state().onUnanswered = std::move(onUnanswered);
}

void Disable() { state().enabled = false; }
Boolean Enabled() { return state().enabled; }

void Reset() {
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

void AnswerFile(const String& path) {
  Answer a;
  a.text = path;
  push(AnswerKind::File, a);
}
void CancelFileDialog() {
  Answer a;
  a.cancelled = true;
  push(AnswerKind::File, a);
}
void AnswerColor(Color c) {
  Answer a;
  a.color = c;
  push(AnswerKind::Color, a);
}
void CancelColor() {
  Answer a;
  a.cancelled = true;
  push(AnswerKind::Color, a);
}
void ChoosePopUp(const String& text) {
  Answer a;
  a.text = text;
  push(AnswerKind::PopUp, a);
}
void DismissPopUp() {
  Answer a;
  a.cancelled = true;
  push(AnswerKind::PopUp, a);
}
void PressInNextModal(const String& buttonName, std::vector<std::pair<String, String>> typed) {
  Answer a;
  a.text = buttonName;
  a.typed = std::move(typed);
  push(AnswerKind::Modal, a);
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

const std::vector<ShownItem>& Shown() { return state().shown; }

std::vector<String> Messages() {
  std::vector<String> out;
  for (const auto& s : state().shown)
    if (s.Kind == "MsgBox") out.push_back(s.Message);
  return out;
}

std::vector<String> URLs() {
  std::vector<String> out;
  for (const auto& s : state().shown)
    if (s.Kind == "ShowURL") out.push_back(s.Message);
  return out;
}

Int32 Pending() {
  const State& s = state();
  return static_cast<Int32>(s.files.size() + s.colors.size() + s.popups.size() + s.modals.size());
}

Answer Take(AnswerKind kind) {
  auto& q = queue(kind);
  if (q.empty()) return Answer{};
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
  if (!state().shown.empty()) state().shown.back().Answer = answer;
}

}  // namespace Responder
