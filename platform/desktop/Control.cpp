#include "platform/desktop/Control.h"

#include "platform/desktop/Controls.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Window.h"

#include <QApplication>
#include <QFontInfo>
#include <QPointer>

#include <algorithm>

using namespace qtaccess;

// ---------------------------------------------------------------------------
// Control

Control::Control() = default;
Control::~Control() = default;

Ref<Window> Control::TrueWindow() const {
  if (!window_) return nil;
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
};

RectControl::RectControl() : impl_(std::make_unique<Impl>()) {}

RectControl::~RectControl() {
  if (impl_->widget) {
    desktop::SetControlOf(impl_->widget, nullptr);
    impl_->widget->hide();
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

void RectControl::TabIndex(Int32 i) { tabIndex_ = i; }

namespace {
// The widget's focus policy with the Tab key's part set or cleared.
void applyTabStop(QWidget* w, bool tabStop) {
  if (!w || w->focusPolicy() == Qt::NoFocus) return;
  const int policy = tabStop ? (w->focusPolicy() | Qt::TabFocus) : (w->focusPolicy() & ~Qt::TabFocus);
  w->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
}
}  // namespace

void RectControl::TabStop(Boolean b) {
  tabStop_ = b;
  applyTabStop(impl_->widget, b);
}

void RectControl::ApplyFocusPolicy(Boolean acceptFocus) {
  if (QWidget* w = impl_->widget)
    w->setFocusPolicy(!acceptFocus ? Qt::NoFocus : tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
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

void RectControl::Parent(const Ref<RectControl>& p) {
  if (p.get() == this) return;
  if (parent_.lock().get() == p.get()) return;
  parent_ = p ? std::weak_ptr<RectControl>(p.shared()) : std::weak_ptr<RectControl>();
  if (p) p->heldControls_ = true;
  // A control shows above its container.
  if (impl_->widget) impl_->widget->raise();
  UpdateVisibility();
}

void RectControl::PanelIndex(Int32 i) {
  panelIndex_ = i;
  UpdateVisibility();
}

Boolean RectControl::IsShown() const {
  if (!visible_ || !window_) return false;
  Ref<RectControl> parent = Parent();
  if (!parent) return true;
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
  if (impl_->widget) {
    desktop::SetControlOf(impl_->widget, nullptr);
    impl_->widget->hide();
    impl_->widget->deleteLater();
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
  UpdateVisibility();
}

void RectControl::UpdateGeometry() {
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
  if (px == 0) px = std::max(1, QFontInfo(QApplication::font()).pixelSize());
  return px;
}

QFont ControlFont(const RectControl& c) {
  const Double size = c.TextSize() > 0 ? c.TextSize() : DefaultPixelSize();
  return MakeFont(c.TextFont(), size, c.Bold(), c.Italic(), c.Underline());
}

}  // namespace desktop
