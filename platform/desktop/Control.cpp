/*
 * Keeps the settings of a window's controls and mirrors them into Qt widgets, which exist only
 * while a control is attached to a window. Setters store the value and touch the widget only if
 * there is one; AttachTo makes the widget and ApplyToWidget then replays the stored values, so
 * properties may be set before the control joins. Containers are not Qt parents: widgets are made
 * on the window's content widget, while containment is kept in parent_, panelIndex_ and per-page
 * lists, from which IsShown works out what may be seen.
 */
#include "platform/desktop/Control.h"

#include "platform/desktop/Controls.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Window.h"

#include <QApplication>
#include <QFontInfo>
#include <QPointer>

#include <algorithm>
#include <unordered_map>

using namespace qtaccess;

// ---------------------------------------------------------------------------
// Control

Control::Control() = default;
Control::~Control() = default;

Ref<Window> Control::TrueWindow() const {
  if (!window_) return nil;
  // The window is held as a bare pointer, so the strong reference comes from its own weak one;
  // lock gives an empty pointer when no owner is left.
  return Ref<Window>(window_->weak_from_this().lock());
}

void Control::Close() {
  if (window_) window_->RemoveControl(this);
}

void Control::AttachTo(Window& w) { window_ = &w; }
void Control::Detach() { window_ = nullptr; }

// ---------------------------------------------------------------------------
// RectControl

struct RectControl::Impl {
  QPointer<QWidget> widget;
  // The controls whose Parent this is, by the page they lie on.
  std::unordered_map<Int32, std::vector<RectControl*>> held;
};

RectControl::RectControl() : impl_(std::make_unique<Impl>()) {}

RectControl::~RectControl() {
  // The parent's list holds bare pointers, so the control must leave it before its memory goes.
  if (const Ref<RectControl> parent = Parent()) parent->Release(this);
  // A held control that outlives this one finds no parent.
  for (auto& [page, controls] : impl_->held)
    for (RectControl* c : controls) c->heldSlot_ = -1;
  if (impl_->widget) {
    desktop::SetControlOf(impl_->widget, nullptr);
    impl_->widget->hide();
    // Deletion waits for the event loop, as the widget may still be inside the signal whose
    // handler dropped the control.
    impl_->widget->deleteLater();
  }
}

QWidget* RectControl::widget() const { return impl_->widget.data(); }

void RectControl::Left(Int32 v) {
  left_ = v;
  UpdateGeometry();
}
void RectControl::Top(Int32 v) {
  top_ = v;
  UpdateGeometry();
}
void RectControl::Width(Int32 v) {
  width_ = v;
  UpdateGeometry();
}
void RectControl::Height(Int32 v) {
  height_ = v;
  UpdateGeometry();
}
void RectControl::SetBounds(Int32 left, Int32 top, Int32 width, Int32 height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  UpdateGeometry();
}

void RectControl::Visible(Boolean b) {
  visible_ = b;
  UpdateVisibility();
  ChildrenVisibilityChanged();
  // Only the controls inside this one follow its visibility: a window of
  // many controls is not walked for every one that never held any.
  if (window_ && heldControls_) window_->UpdateChildVisibility();
}

void RectControl::Enabled(Boolean b) {
  enabled_ = b;
  if (impl_->widget) impl_->widget->setEnabled(b);
}

void RectControl::HelpTag(const String& s) {
  helpTag_ = s;
  if (impl_->widget) impl_->widget->setToolTip(ToShownQString(s));
}

void RectControl::TabIndex(Int32 i) {
  if (i == tabIndex_) return;
  tabIndex_ = i;
  OrderChanged();
}

void RectControl::OrderChanged() {
  if (window_ && tabOrdered_) window_->TabOrderChanged();
}

namespace {
// The widget's focus policy with the Tab key's part set or cleared.
void applyTabStop(QWidget* w, bool tabStop) {
  // A widget that takes no focus at all must not gain it through the Tab bit. Otherwise only that
  // bit changes: StrongFocus, 11, without TabFocus, 1, becomes 10, which still accepts clicks.
  if (!w || w->focusPolicy() == Qt::NoFocus) return;
  const int policy = tabStop ? (w->focusPolicy() | Qt::TabFocus) : (w->focusPolicy() & ~Qt::TabFocus);
  w->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
}
}  // namespace

void RectControl::TabStop(Boolean b) {
  tabStop_ = b;
  applyTabStop(impl_->widget, b);
  OrderChanged();
}

void RectControl::ApplyFocusPolicy(Boolean acceptFocus) {
  if (QWidget* w = impl_->widget)
    w->setFocusPolicy(!acceptFocus ? Qt::NoFocus : tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
  OrderChanged();
}

void RectControl::TextFont(const String& f) {
  textFont_ = f;
  ApplyFont();
}
void RectControl::TextSize(Double s) {
  textSize_ = s;
  ApplyFont();
}
void RectControl::Bold(Boolean b) {
  bold_ = b;
  ApplyFont();
}
void RectControl::Italic(Boolean b) {
  italic_ = b;
  ApplyFont();
}
void RectControl::Underline(Boolean b) {
  underline_ = b;
  ApplyFont();
}

void RectControl::Hold(RectControl* c) {
  // The list is chosen by the current panelIndex_, and the slot is the size before the push, which
  // is the index the control gets.
  std::vector<RectControl*>& page = impl_->held[c->panelIndex_];
  c->heldSlot_ = static_cast<Int32>(page.size());
  page.push_back(c);
  heldControls_ = true;
}

void RectControl::Release(RectControl* c) {
  const auto it = impl_->held.find(c->panelIndex_);
  if (it == impl_->held.end() || c->heldSlot_ < 0) return;
  std::vector<RectControl*>& page = it->second;
  const auto slot = static_cast<size_t>(c->heldSlot_);
  if (slot >= page.size() || page[slot] != c) return;
  // The last entry fills the gap, so nothing is shifted: releasing A from A, B, C leaves C, B with
  // C in slot 0.
  page[slot] = page.back();
  page[slot]->heldSlot_ = static_cast<Int32>(slot);
  page.pop_back();
  if (page.empty()) impl_->held.erase(it);
  // Must come last: a control that was itself the last entry has just been given its slot again as
  // the moved one.
  c->heldSlot_ = -1;
}

std::vector<Ref<RectControl>> RectControl::HeldOn(Int32 page) const {
  std::vector<Ref<RectControl>> out;
  const auto it = impl_->held.find(page);
  if (it == impl_->held.end()) return out;
  out.reserve(it->second.size());
  for (RectControl* c : it->second) {
    // One being destroyed is passed over.
    std::shared_ptr<Control> alive = c->weak_from_this().lock();
    if (alive) out.emplace_back(std::static_pointer_cast<RectControl>(alive));
  }
  return out;
}

void RectControl::UpdatePageVisibility(Int32 page) {
  // Taken first: showing or hiding a widget moves the focus, whose handlers
  // may add or close controls.
  for (const Ref<RectControl>& c : HeldOn(page)) {
    // Controls inside one of them follow it: every control is looked at.
    if (c->heldControls_) {
      if (window_) window_->UpdateChildVisibility();
      return;
    }
    c->UpdateVisibility();
  }
}

void RectControl::Parent(const Ref<RectControl>& p) {
  if (p.get() == this) return;
  const Ref<RectControl> old = Parent();
  if (old.get() == p.get()) return;
  // heldSlot_ serves one list at a time, so the old parent lets go before the new one writes it.
  if (old) old->Release(this);
  parent_ = p ? std::weak_ptr<RectControl>(p.shared()) : std::weak_ptr<RectControl>();
  if (p) p->Hold(this);
  // A control shows above its container.
  if (impl_->widget) impl_->widget->raise();
  UpdateVisibility();
}

void RectControl::PanelIndex(Int32 i) {
  if (i != panelIndex_) {
    const Ref<RectControl> parent = Parent();
    // Release finds the list through panelIndex_, so it must run while the old page number is
    // still there.
    if (parent) parent->Release(this);
    panelIndex_ = i;
    if (parent) parent->Hold(this);
  }
  UpdateVisibility();
}

Boolean RectControl::IsShown() const {
  if (!visible_ || !window_) return false;
  Ref<RectControl> parent = Parent();
  if (!parent) return true;
  // Visibility is asked up the whole chain: a control on page 1 of a panel showing page 0 is
  // hidden, and so is everything inside it.
  if (!parent->IsShown()) return false;
  if (auto tab = As<TabPanel>(parent)) return tab->Value() == panelIndex_;
  return true;
}

void RectControl::SetFocus() {
  if (!window_) return;
  window_->ControlFocusChanged(this, true);
  if (impl_->widget && impl_->widget->focusPolicy() != Qt::NoFocus) impl_->widget->setFocus(Qt::OtherFocusReason);
}

Boolean RectControl::HasFocus() const {
  if (!window_) return false;
  return window_->Focus().get() == this;
}

void RectControl::Refresh(Boolean) {
  if (impl_->widget) impl_->widget->update();
}

void RectControl::RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, Boolean) {
  if (impl_->widget) impl_->widget->update(x, y, width, height);
}

void RectControl::Close() { Control::Close(); }

void RectControl::AttachTo(Window& w) {
  // window_ has to be set before ApplyToWidget, because IsShown is false without it.
  Control::AttachTo(w);
  QWidget* content = ContentWidget(w);
  if (!content || impl_->widget) return;
  QWidget* made = CreateWidget(content);
  if (!made) return;
  impl_->widget = made;
  desktop::SetControlOf(made, this);
  ApplyToWidget();
}

void RectControl::Detach() {
  tabOrdered_ = false;
  if (impl_->widget) {
    desktop::SetControlOf(impl_->widget, nullptr);
    impl_->widget->hide();
    impl_->widget->deleteLater();
    // Cleared at once, so setters only store values from here on; the parent and the page number
    // stay as they were.
    impl_->widget = nullptr;
  }
  Control::Detach();
}

void RectControl::ApplyToWidget() {
  QWidget* w = impl_->widget;
  if (!w) return;
  w->setEnabled(enabled_);
  w->setToolTip(ToShownQString(helpTag_));
  applyTabStop(w, tabStop_);
  ApplyFont();
  UpdateGeometry();
  // Visibility comes last, so the widget appears with its font and bounds already set.
  UpdateVisibility();
}

void RectControl::UpdateGeometry() {
  // Negative sizes stay in the fields and reach Qt as 0.
  if (QWidget* w = impl_->widget) w->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
}

void RectControl::UpdateVisibility() {
  if (QWidget* w = impl_->widget) w->setVisible(IsShown());
}

void RectControl::ApplyFont() {
  if (QWidget* w = impl_->widget) w->setFont(desktop::ControlFont(*this));
}

namespace desktop {

int DefaultPixelSize() {
  static int px = 0;
  // Worked out on the first call and then kept; the floor of 1 leaves 0 free to mean not yet
  // known.
  if (px == 0) px = std::max(1, QFontInfo(QApplication::font()).pixelSize());
  return px;
}

QFont ControlFont(const RectControl& c) {
  const Double size = c.TextSize() > 0 ? c.TextSize() : DefaultPixelSize();
  return MakeFont(c.TextFont(), size, c.Bold(), c.Italic(), c.Underline());
}

}  // namespace desktop
