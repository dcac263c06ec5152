/*
 * Implements the concrete controls, each keeping its state in fields and showing it through one Qt
 * widget. A setter stores the value and updates the widget if one exists; CreateWidget makes the
 * widget and connects its signals, and ApplyToWidget puts the stored state into it. A user's
 * change travels the other way: the signal passes through guarded, the field is updated, and the
 * event slot is raised inside Dispatch. Where a change made by code must not come back as user
 * input, it runs with signals blocked or with pushing_ set; the Text setters instead let the
 * signal raise TextChange.
 */
#include "platform/desktop/Controls.h"

#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Window.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace qtaccess;

namespace {

// Calls f with the control while it exists; signals of a widget may come after
// its control went.
template <class C, class F>
auto guarded(C* c, F f) {
  // Only a weak handle is stored, so the connection does not keep the control alive; the strong
  // one taken in the lambda holds it for the length of the call. The control must already be owned
  // by a shared pointer here, or the handle stays empty and the signal does nothing.
  std::weak_ptr<Control> weak = c->weak_from_this();
  return [weak, f](auto&&... args) {
    if (auto strong = weak.lock()) f(static_cast<C*>(strong.get()), args...);
  };
}

// Gives the horizontal part only; callers add the vertical one. 2 is centre, 3 is right, and other
// numbers, 0 and 1 among them, fall to left.
Qt::Alignment textAlignment(Int32 a) {
  switch (a) {
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

void setTextColor(QWidget* w, QPalette::ColorRole role, Color c) {
  // Starts from the widget's present palette so that the other roles keep their colours.
  QPalette pal = w->palette();
  pal.setColor(role, ToQColor(c));
  w->setPalette(pal);
}

}  // namespace

// ---------------------------------------------------------------------------
// PushButton

PushButton::PushButton() = default;
PushButton::~PushButton() = default;

void PushButton::Caption(const String& s) {
  caption_ = s;
  if (auto* b = static_cast<QPushButton*>(widget())) b->setText(ToShownQString(s));
}
void PushButton::Default(Boolean b) {
  default_ = b;
  if (auto* w = static_cast<QPushButton*>(widget())) w->setDefault(b);
}
void PushButton::Cancel(Boolean b) { cancel_ = b; }
void PushButton::Push() { Event_Action(); }
void PushButton::Event_Action() {
  if (Action) Action(*this);
}

QWidget* PushButton::CreateWidget(QWidget* parent) {
  auto* b = new QPushButton(parent);
  // Qt may otherwise make the focused button of a dialog its default; here Default alone decides.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, guarded(this, [](PushButton* self, bool) {
                     auto keep = self->shared_from_this();
                     // The inner lambda refers to locals of this one, so it is valid only while
                     // this call lasts.
                     Dispatch([&] { self->Event_Action(); });
                   }));
  return b;
}

void PushButton::ApplyToWidget() {
  RectControl::ApplyToWidget();
  auto* b = static_cast<QPushButton*>(widget());
  if (!b) return;
  b->setText(ToShownQString(caption_));
  b->setDefault(default_);
}

// ---------------------------------------------------------------------------
// BevelButton

BevelButton::BevelButton() = default;
BevelButton::~BevelButton() = default;

void BevelButton::Caption(const String& s) {
  caption_ = s;
  if (auto* b = static_cast<QPushButton*>(widget())) b->setText(ToShownQString(s));
}
void BevelButton::CaptionAlign(Int32 a) {
  captionAlign_ = a;
  ApplyToWidget();
}
void BevelButton::ButtonType(Int32 t) {
  buttonType_ = t;
  if (auto* b = static_cast<QPushButton*>(widget())) b->setCheckable(t != PushType);
}
void BevelButton::Value(Boolean v) {
  value_ = v;
  if (auto* b = static_cast<QPushButton*>(widget())) {
    // A value set by code raises no signal. A push-type button is not checkable, so setChecked
    // does not mark it and setDown gives the pressed look instead; for the other types setDown
    // gets False.
    const bool wasBlocked = b->blockSignals(true);
    b->setChecked(v);
    b->setDown(v && buttonType_ == PushType);
    b->blockSignals(wasBlocked);
  }
}
void BevelButton::TextColor(Color c) {
  textColor_ = c;
  if (QWidget* w = widget()) setTextColor(w, QPalette::ButtonText, c);
}
void BevelButton::HasBackColor(Boolean b) {
  hasBackColor_ = b;
  ApplyToWidget();
}
void BevelButton::BackColor(Color c) {
  backColor_ = c;
  ApplyToWidget();
}
void BevelButton::Icon(const Ref<Picture>& p) {
  icon_ = p;
  ApplyToWidget();
}
void BevelButton::AcceptFocus(Boolean b) {
  acceptFocus_ = b;
  ApplyFocusPolicy(b);
}
void BevelButton::Push() { Event_Action(); }
void BevelButton::Event_Action() {
  if (Action) Action(*this);
}

QWidget* BevelButton::CreateWidget(QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, guarded(this, [](BevelButton* self, bool checked) {
                     auto keep = self->shared_from_this();
                     // The widget has already toggled, so only the field follows, before Action
                     // runs and may read it. A push-type button keeps the Value that code gave it.
                     if (self->ButtonType() != PushType) self->value_ = checked;
                     Dispatch([&] { self->Event_Action(); });
                   }));
  return b;
}

void BevelButton::ApplyToWidget() {
  auto* b = static_cast<QPushButton*>(widget());
  if (!b) return;
  RectControl::ApplyToWidget();
  b->setText(ToShownQString(caption_));
  // Must precede setChecked, which a button that is not checkable ignores.
  b->setCheckable(buttonType_ != PushType);
  b->setChecked(value_);
  ApplyFocusPolicy(acceptFocus_);
  QPalette pal = b->palette();
  pal.setColor(QPalette::ButtonText, ToQColor(textColor_));
  if (hasBackColor_) pal.setColor(QPalette::Button, ToQColor(backColor_));
  b->setPalette(pal);
  if (icon_) b->setIcon(QIcon(QPixmap::fromImage(Composite(*icon_))));
  else b->setIcon(QIcon());
  // The numbering differs from textAlignment: here 0 is left, 1 is right, and the rest is centre.
  const char* align = captionAlign_ == 0 ? "left" : captionAlign_ == 1 ? "right" : "center";
  b->setStyleSheet(QStringLiteral("text-align: %1;").arg(QLatin1String(align)));
}

// ---------------------------------------------------------------------------
// Label

Label::Label() = default;
Label::~Label() = default;

void Label::Text(const String& s) {
  text_ = s;
  if (auto* l = static_cast<QLabel*>(widget())) l->setText(ToShownQString(s));
}
void Label::TextAlign(Int32 a) {
  align_ = a;
  ApplyToWidget();
}
void Label::TextColor(Color c) {
  textColor_ = c;
  if (QWidget* w = widget()) setTextColor(w, QPalette::WindowText, c);
}
void Label::Multiline(Boolean b) {
  multiline_ = b;
  ApplyToWidget();
}

QWidget* Label::CreateWidget(QWidget* parent) {
  auto* l = new QLabel(parent);
  // Markup in the text is shown as typed; by default QLabel would guess whether it is rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

void Label::ApplyToWidget() {
  auto* l = static_cast<QLabel*>(widget());
  if (!l) return;
  RectControl::ApplyToWidget();
  l->setText(ToShownQString(text_));
  l->setWordWrap(multiline_);
  l->setAlignment(textAlignment(align_) | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
  setTextColor(l, QPalette::WindowText, textColor_);
  l->setTextInteractionFlags(selectable_ ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
  l->setAutoFillBackground(!transparent_);
}

// ---------------------------------------------------------------------------
// TextField

TextField::TextField() = default;
TextField::~TextField() = default;

String TextField::Text() const { return text_; }
void TextField::Text(const String& s) {
  text_ = s;
  // With a widget, setText emits textChanged, and its handler raises TextChange; raising it here
  // too would report one change twice. Equal text is not set again, so it raises nothing. Without
  // a widget there is no signal, so the event is raised directly, even for equal text.
  if (auto* e = static_cast<QLineEdit*>(widget())) {
    if (e->text() != ToQString(s)) e->setText(ToQString(s));
  } else if (TextChange) {
    TextChange(*this);
  }
}
void TextField::ReadOnly(Boolean b) {
  readOnly_ = b;
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setReadOnly(b);
}
void TextField::Password(Boolean b) {
  password_ = b;
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setEchoMode(b ? QLineEdit::Password : QLineEdit::Normal);
}
void TextField::Alignment(Int32 a) {
  alignment_ = a;
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setAlignment(textAlignment(a) | Qt::AlignVCenter);
}
void TextField::LimitText(Int32 n) {
  limitText_ = n;
  // Zero or less sets no limit of its own: 32767 is what QLineEdit allows by default.
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setMaxLength(n > 0 ? n : 32767);
}
void TextField::CueText(const String& s) {
  cueText_ = s;
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setPlaceholderText(ToShownQString(s));
}
void TextField::Border(Boolean b) {
  border_ = b;
  if (auto* e = static_cast<QLineEdit*>(widget())) e->setFrame(b);
}
void TextField::TextColor(Color c) {
  textColor_ = c;
  ApplyToWidget();
}
void TextField::BackColor(Color c) {
  backColor_ = c;
  ApplyToWidget();
}

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  QObject::connect(e, &QLineEdit::textChanged, e, guarded(this, [](TextField* self, const QString& t) {
                     auto keep = self->shared_from_this();
                     // The field is updated before the event, so a handler that reads Text gets
                     // the new string.
                     self->text_ = FromQString(t);
                     if (self->TextChange) Dispatch([&] { self->TextChange(*self); });
                   }));
  return e;
}

void TextField::ApplyToWidget() {
  auto* e = static_cast<QLineEdit*>(widget());
  if (!e) return;
  RectControl::ApplyToWidget();
  // Putting the stored text into a widget is no edit, so TextChange must stay quiet here.
  const bool wasBlocked = e->blockSignals(true);
  e->setText(ToQString(text_));
  e->blockSignals(wasBlocked);
  e->setReadOnly(readOnly_);
  e->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
  e->setAlignment(textAlignment(alignment_) | Qt::AlignVCenter);
  e->setMaxLength(limitText_ > 0 ? limitText_ : 32767);
  e->setPlaceholderText(ToShownQString(cueText_));
  e->setFrame(border_);
  QPalette pal = e->palette();
  pal.setColor(QPalette::Text, ToQColor(textColor_));
  pal.setColor(QPalette::Base, ToQColor(backColor_));
  e->setPalette(pal);
}

// ---------------------------------------------------------------------------
// TextArea

namespace {

// One widget for both forms: single-line mode takes no line breaks, and passes
// Return on to the window (its default button).
class AreaWidget : public QPlainTextEdit {
public:
  explicit AreaWidget(QWidget* parent) : QPlainTextEdit(parent) {}
  bool singleLine = false;
  // True: Tab types a tab character instead of moving the focus.
  bool acceptTabs = false;

protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (singleLine && isReturn) {
      // An ignored key event goes on to the parent widget.
      e->ignore();
      return;
    }
    if (!acceptTabs && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
      e->ignore();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (!singleLine || !source->hasText()) {
      QPlainTextEdit::insertFromMimeData(source);
      return;
    }
    QString t = source->text();
    // The pair goes first, so that a Windows line end gives one space: a, CR, LF, b becomes a,
    // space, b. Replaced singly, it would give two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    insertPlainText(t);
  }
  bool focusNextPrevChild(bool next) override {
    // False tells Qt that the focus stays, so the Tab key reaches keyPressEvent and is typed.
    if (acceptTabs) return false;
    return QPlainTextEdit::focusNextPrevChild(next);
  }
};

}  // namespace

TextArea::TextArea() = default;
TextArea::~TextArea() = default;

String TextArea::Text() const { return text_; }
void TextArea::Text(const String& s) {
  text_ = s;
  if (auto* e = static_cast<AreaWidget*>(widget())) {
    // Setting equal text would reset the cursor and the undo history. A real change comes back
    // through textChanged, which stores it and raises TextChange.
    if (e->toPlainText() != ToQString(s)) e->setPlainText(ToQString(s));
  } else if (TextChange) {
    TextChange(*this);
  }
}
void TextArea::ReadOnly(Boolean b) {
  readOnly_ = b;
  if (auto* e = static_cast<AreaWidget*>(widget())) e->setReadOnly(b);
}
void TextArea::MultiLine(Boolean b) {
  multiLine_ = b;
  ApplyToWidget();
}
void TextArea::ScrollbarVertical(Boolean b) {
  scrollV_ = b;
  ApplyToWidget();
}
void TextArea::ScrollbarHorizontal(Boolean b) {
  scrollH_ = b;
  ApplyToWidget();
}
void TextArea::Border(Boolean b) {
  border_ = b;
  ApplyToWidget();
}
void TextArea::Alignment(Int32 a) {
  alignment_ = a;
  ApplyToWidget();
}
void TextArea::TextColor(Color c) {
  textColor_ = c;
  ApplyToWidget();
}
void TextArea::BackColor(Color c) {
  backColor_ = c;
  ApplyToWidget();
}

QWidget* TextArea::CreateWidget(QWidget* parent) {
  auto* e = new AreaWidget(parent);
  QObject::connect(e, &QPlainTextEdit::textChanged, e, guarded(this, [](TextArea* self) {
                     auto* w = static_cast<AreaWidget*>(self->widget());
                     // After Detach the old widget lives on until the event loop deletes it, while
                     // widget() is already nullptr; its late signals are dropped.
                     if (!w) return;
                     auto keep = self->shared_from_this();
                     self->text_ = FromQString(w->toPlainText());
                     if (self->TextChange) Dispatch([&] { self->TextChange(*self); });
                   }));
  return e;
}

void TextArea::ApplyToWidget() {
  auto* e = static_cast<AreaWidget*>(widget());
  if (!e) return;
  RectControl::ApplyToWidget();
  e->singleLine = !multiLine_;
  e->acceptTabs = acceptTabs_;
  // Colour and border changes come through here too, so the text is replaced only when it differs;
  // otherwise each of them would lose the cursor and the undo history.
  if (e->toPlainText() != ToQString(text_)) {
    const bool wasBlocked = e->blockSignals(true);
    e->setPlainText(ToQString(text_));
    e->blockSignals(wasBlocked);
  }
  e->setReadOnly(readOnly_);
  e->setLineWrapMode(multiLine_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // A single line has nothing to scroll vertically, so scrollV_ counts in multi-line mode only.
  e->setVerticalScrollBarPolicy(multiLine_ && scrollV_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(scrollH_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
  QPalette pal = e->palette();
  pal.setColor(QPalette::Text, ToQColor(textColor_));
  pal.setColor(QPalette::Base, ToQColor(backColor_));
  e->setPalette(pal);
}

// ---------------------------------------------------------------------------
// ScrollBar

ScrollBar::ScrollBar() {
  // Wider than tall, so a bar left at this size is horizontal.
  Width(100);
  Height(16);
}
ScrollBar::~ScrollBar() = default;

// std::clamp needs its low bound not above the high one, so a maximum below the minimum shrinks
// the range to the minimum: with 10 and 5, every value becomes 10.
Int32 ScrollBar::clamp(Int32 v) const { return std::clamp(v, minimum_, std::max(minimum_, maximum_)); }

void ScrollBar::pushRange() {
  auto* s = static_cast<QScrollBar*>(widget());
  if (!s) return;
  // setRange and setValue may both emit valueChanged; pushing_ makes the handler skip those. The
  // range goes first, because Qt fits the value into whatever range is set.
  pushing_ = true;
  s->setRange(minimum_, std::max(minimum_, maximum_));
  s->setValue(value_);
  pushing_ = false;
}

void ScrollBar::Minimum(Int32 v) {
  minimum_ = v;
  // The range is pushed first, then Value fits the old value into it and raises the event if it
  // moved. With a value of 0, Minimum(5) ends at 5 with one ValueChanged.
  pushRange();
  Value(value_);
}
void ScrollBar::Maximum(Int32 v) {
  maximum_ = v;
  pushRange();
  Value(value_);
}
void ScrollBar::Value(Int32 v) {
  v = clamp(v);
  if (v == value_) {
    // The widget is still brought in line, but an unchanged value raises no event.
    pushRange();
    return;
  }
  value_ = v;
  pushRange();
  Event_ValueChanged();
}
void ScrollBar::LineStep(Int32 v) {
  lineStep_ = v;
  // Qt gets at least 1, while the field keeps what was given.
  if (auto* s = static_cast<QScrollBar*>(widget())) s->setSingleStep(std::max(1, v));
}
void ScrollBar::PageStep(Int32 v) {
  pageStep_ = v;
  if (auto* s = static_cast<QScrollBar*>(widget())) s->setPageStep(std::max(1, v));
}
void ScrollBar::LiveScroll(Boolean b) {
  liveScroll_ = b;
  // Without tracking, Qt reports the value when the slider is let go, not while it is dragged.
  if (auto* s = static_cast<QScrollBar*>(widget())) s->setTracking(b);
}
void ScrollBar::AcceptFocus(Boolean b) {
  acceptFocus_ = b;
  ApplyFocusPolicy(b);
}
void ScrollBar::Event_ValueChanged() {
  if (ValueChanged) ValueChanged(*this);
}

void ScrollBar::WidgetValueChanged(Int32 v) {
  v = clamp(v);
  // The widget already shows the value, so nothing is pushed back; a value equal to the field
  // raises no event.
  if (v == value_) return;
  value_ = v;
  auto keep = shared_from_this();
  Dispatch([&] { Event_ValueChanged(); });
}

QWidget* ScrollBar::CreateWidget(QWidget* parent) {
  // The longer side decides; a square bar is vertical.
  auto* s = new QScrollBar(Width() > Height() ? Qt::Horizontal : Qt::Vertical, parent);
  QObject::connect(s, &QScrollBar::valueChanged, s, guarded(this, [](ScrollBar* self, int v) {
                     if (!self->pushing_) self->WidgetValueChanged(v);
                   }));
  return s;
}

void ScrollBar::ApplyToWidget() {
  auto* s = static_cast<QScrollBar*>(widget());
  if (!s) return;
  RectControl::ApplyToWidget();
  s->setOrientation(Width() > Height() ? Qt::Horizontal : Qt::Vertical);
  s->setSingleStep(std::max(1, lineStep_));
  s->setPageStep(std::max(1, pageStep_));
  s->setTracking(liveScroll_);
  ApplyFocusPolicy(acceptFocus_);
  pushRange();
}

// ---------------------------------------------------------------------------
// TabPanel

TabPanel::TabPanel() = default;
TabPanel::~TabPanel() = default;

void TabPanel::Value(Int32 v) {
  // Without pages there is nothing to choose and the value stays. Otherwise it is fitted in: with
  // three pages, Value(7) shows page 2.
  if (captions_.empty()) return;
  v = std::clamp<Int32>(v, 0, PanelCount() - 1);
  if (v == value_) return;
  const Int32 was = value_;
  value_ = v;
  if (auto* t = static_cast<QTabWidget*>(widget())) {
    pushing_ = true;
    t->setCurrentIndex(v);
    pushing_ = false;
  }
  // The controls are switched before the event, so a Change handler finds the new page already in
  // place.
  PageShown(was);
  Event_Change();
}

void TabPanel::PageShown(Int32 was) {
  // Controls on a tab page are not Qt children of it, so Qt does not hide them with the page and
  // it has to be done here.
  if (!window_ || was == value_) return;
  // Only the controls of the page hidden and of the page shown change.
  UpdatePageVisibility(was);
  UpdatePageVisibility(value_);
}

String TabPanel::Caption(Int32 page) const {
  if (page < 0 || page >= PanelCount()) throw OutOfBoundsException();
  return captions_[static_cast<size_t>(page)];
}

void TabPanel::Caption(Int32 page, const String& s) {
  if (page < 0 || page >= PanelCount()) throw OutOfBoundsException();
  captions_[static_cast<size_t>(page)] = s;
  if (auto* t = static_cast<QTabWidget*>(widget())) t->setTabText(page, ToShownQString(s));
}

void TabPanel::Append(const String& caption) { Insert(PanelCount(), caption); }

void TabPanel::Insert(Int32 page, const String& caption) {
  page = std::clamp<Int32>(page, 0, PanelCount());
  captions_.insert(captions_.begin() + page, caption);
  const Int32 was = value_;
  // A page put at or before the shown one moves it up by one, so the same caption stays shown:
  // with page 1 shown, Insert(0) makes it 2. A page added to an empty panel leaves the value
  // alone. No Change is raised.
  if (PanelCount() > 1 && page <= value_) ++value_;
  if (auto* t = static_cast<QTabWidget*>(widget())) {
    pushing_ = true;
    t->insertTab(page, new QWidget, ToShownQString(caption));
    t->setCurrentIndex(value_);
    pushing_ = false;
  }
  // The controls keep their page numbers: a page added after the shown one
  // shows and hides none.
  PageShown(was);
}

void TabPanel::Remove(Int32 page) {
  if (page < 0 || page >= PanelCount()) throw OutOfBoundsException();
  captions_.erase(captions_.begin() + page);
  // Taken before value_ is adjusted. Of three pages with page 2 shown, removing 0 makes the value
  // 1 and the same caption stays, so there is no Change; removing 2 itself clamps the value to 1
  // and raises Change. Removing a shown page 0 keeps the value at 0, yet Change is raised, as
  // another page took its place.
  bool shownGone = page == value_;
  const Int32 was = value_;
  if (page < value_) --value_;
  value_ = std::clamp<Int32>(value_, 0, std::max(0, PanelCount() - 1));
  if (auto* t = static_cast<QTabWidget*>(widget())) {
    pushing_ = true;
    // removeTab takes the page out without deleting it, so the widget is fetched first and deleted
    // after.
    QWidget* w = t->widget(page);
    t->removeTab(page);
    delete w;
    if (PanelCount() > 0) t->setCurrentIndex(value_);
    pushing_ = false;
  }
  PageShown(was);
  if (shownGone && PanelCount() > 0) Event_Change();
}

void TabPanel::Event_Change() {
  if (Change) Change(*this);
}

void TabPanel::WidgetValueChanged(Int32 v) {
  // Qt reports -1 when no tab is left.
  if (v < 0 || v == value_) return;
  const Int32 was = value_;
  value_ = v;
  // Held before PageShown, since hiding controls can move the focus and run handlers that drop
  // this panel.
  auto keep = shared_from_this();
  PageShown(was);
  Dispatch([&] { Event_Change(); });
}

QWidget* TabPanel::CreateWidget(QWidget* parent) {
  auto* t = new QTabWidget(parent);
  QObject::connect(t, &QTabWidget::currentChanged, t, guarded(this, [](TabPanel* self, int v) {
                     if (!self->pushing_) self->WidgetValueChanged(v);
                   }));
  return t;
}

void TabPanel::ApplyToWidget() {
  auto* t = static_cast<QTabWidget*>(widget());
  if (!t) return;
  RectControl::ApplyToWidget();
  // Emptying and refilling the tabs moves Qt's current index, the first addTab making 0 current;
  // without pushing_ that would overwrite value_ before it is restored below.
  pushing_ = true;
  while (t->count() > 0) {
    QWidget* w = t->widget(0);
    t->removeTab(0);
    delete w;
  }
  for (const String& c : captions_) t->addTab(new QWidget, ToShownQString(c));
  if (!captions_.empty()) t->setCurrentIndex(value_);
  pushing_ = false;
}

// ---------------------------------------------------------------------------
// GroupBox

GroupBox::GroupBox() = default;
GroupBox::~GroupBox() = default;

void GroupBox::Caption(const String& s) {
  caption_ = s;
  if (auto* g = static_cast<QGroupBox*>(widget())) g->setTitle(ToShownQString(s));
}

// The box draws the frame and title only; the controls inside it are its siblings on the window's
// content widget.
QWidget* GroupBox::CreateWidget(QWidget* parent) { return new QGroupBox(parent); }

void GroupBox::ApplyToWidget() {
  auto* g = static_cast<QGroupBox*>(widget());
  if (!g) return;
  RectControl::ApplyToWidget();
  g->setTitle(ToShownQString(caption_));
}

// ---------------------------------------------------------------------------
// ListBox

ListBox::ListBox() = default;
ListBox::~ListBox() = default;

void ListBox::ColumnCount(Int32 n) {
  // Headings and rows take the new width together, so that Cell may index each row by any column
  // below columnCount_. Fewer columns cut cells off for good; at least one column remains.
  columnCount_ = std::max(1, n);
  headings_.resize(static_cast<size_t>(columnCount_));
  for (auto& r : rows_) r.resize(static_cast<size_t>(columnCount_));
  ApplyToWidget();
}
void ListBox::HasHeading(Boolean b) {
  hasHeading_ = b;
  ApplyToWidget();
}
String ListBox::Heading(Int32 column) const {
  // Reading a column out of range gives an empty string, whereas writing throws on a negative one
  // and adds columns for one past the end.
  if (column < 0 || column >= static_cast<Int32>(headings_.size())) return {};
  return headings_[static_cast<size_t>(column)];
}
void ListBox::Heading(Int32 column, const String& s) {
  if (column < 0) throw OutOfBoundsException();
  if (column >= columnCount_) ColumnCount(column + 1);
  headings_.resize(static_cast<size_t>(columnCount_));
  headings_[static_cast<size_t>(column)] = s;
  ApplyToWidget();
}
void ListBox::InitialValue(const String& s) {
  std::vector<String> parts;
  size_t start = 0;
  // The index runs one past the last character, so the end closes the last part as a tab would. A,
  // tab, tab, B gives three parts with the middle one empty; an empty string gives one empty part.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '\t') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  // Columns are added here but not taken away, and headings beyond the given parts keep their
  // text.
  if (static_cast<Int32>(parts.size()) > columnCount_) ColumnCount(static_cast<Int32>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i) headings_[i] = parts[i];
  ApplyToWidget();
}
void ListBox::AddRow(const String& firstCell) { AddRow(std::vector<String>{firstCell}); }
void ListBox::AddRow(const std::vector<String>& cells) {
  // The row gets exactly columnCount_ cells: missing ones are empty and surplus ones are dropped.
  std::vector<String> row(static_cast<size_t>(columnCount_));
  for (size_t i = 0; i < cells.size() && i < row.size(); ++i) row[i] = cells[i];
  rows_.push_back(row);
  pushRows();
}
void ListBox::RemoveRow(Int32 row) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  rows_.erase(rows_.begin() + row);
  // An index past the new end is cleared: with three rows and row 2 chosen, any removal gives -1.
  // No Change is raised.
  if (listIndex_ >= ListCount()) listIndex_ = -1;
  pushRows();
}
void ListBox::DeleteAllRows() {
  rows_.clear();
  listIndex_ = -1;
  pushRows();
}
String ListBox::Cell(Int32 row, Int32 column) const {
  if (row < 0 || row >= ListCount() || column < 0 || column >= columnCount_) throw OutOfBoundsException();
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
void ListBox::Cell(Int32 row, Int32 column, const String& s) {
  if (row < 0 || row >= ListCount() || column < 0 || column >= columnCount_) throw OutOfBoundsException();
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = s;
  pushRows();
}
Int32 ListBox::ListIndex() const { return listIndex_; }
void ListBox::ListIndex(Int32 row) {
  // A row out of range clears the choice instead of throwing.
  listIndex_ = (row < 0 || row >= ListCount()) ? -1 : row;
  pushRows();
}
void ListBox::ScrollBarVertical(Boolean b) {
  scrollV_ = b;
  ApplyToWidget();
}
void ListBox::ScrollBarHorizontal(Boolean b) {
  scrollH_ = b;
  ApplyToWidget();
}

void ListBox::pushRows() {
  auto* t = static_cast<QTreeWidget*>(widget());
  if (!t) return;
  // clear() and setCurrentItem would emit currentItemChanged, whose handler would set listIndex_
  // to -1 on the way and raise Change for a choice the user did not make.
  const bool wasBlocked = t->blockSignals(true);
  t->clear();
  for (const auto& r : rows_) {
    QStringList cells;
    for (const auto& c : r) cells << ToShownQString(c);
    t->addTopLevelItem(new QTreeWidgetItem(cells));
  }
  // Items are added in the order of rows_, so the row number is also the item's index.
  if (listIndex_ >= 0) t->setCurrentItem(t->topLevelItem(listIndex_));
  t->blockSignals(wasBlocked);
}

QWidget* ListBox::CreateWidget(QWidget* parent) {
  auto* t = new QTreeWidget(parent);
  t->setRootIsDecorated(false);
  QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                   guarded(this, [](ListBox* self, QTreeWidgetItem* item, QTreeWidgetItem*) {
                     auto* w = static_cast<QTreeWidget*>(self->widget());
                     if (!w) return;
                     auto keep = self->shared_from_this();
                     // No current item means -1. The index is stored before Change, whose handler
                     // may read ListIndex.
                     self->listIndex_ = item ? w->indexOfTopLevelItem(item) : -1;
                     if (self->Change) Dispatch([&] { self->Change(*self); });
                   }));
  return t;
}

void ListBox::ApplyToWidget() {
  auto* t = static_cast<QTreeWidget*>(widget());
  if (!t) return;
  RectControl::ApplyToWidget();
  t->setColumnCount(columnCount_);
  QStringList heads;
  for (Int32 i = 0; i < columnCount_; ++i) heads << ToShownQString(Heading(i));
  t->setHeaderLabels(heads);
  t->setHeaderHidden(!hasHeading_);
  t->setVerticalScrollBarPolicy(scrollV_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  t->setHorizontalScrollBarPolicy(scrollH_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  pushRows();
}

// ---------------------------------------------------------------------------
// ProgressBar

ProgressBar::ProgressBar() = default;
ProgressBar::~ProgressBar() = default;

void ProgressBar::Maximum(Int32 v) {
  maximum_ = std::max(0, v);
  ApplyToWidget();
}
void ProgressBar::Value(Int32 v) {
  // The field keeps the full value and only the widget gets it capped: 150 with a maximum of 100
  // shows 100, and shows 150 once Maximum is 200. With a maximum of 0 the value is only stored.
  value_ = std::max(0, v);
  if (auto* p = static_cast<QProgressBar*>(widget()))
    if (maximum_ > 0) p->setValue(std::min(value_, maximum_));
}

QWidget* ProgressBar::CreateWidget(QWidget* parent) {
  auto* p = new QProgressBar(parent);
  p->setTextVisible(false);
  return p;
}

void ProgressBar::ApplyToWidget() {
  auto* p = static_cast<QProgressBar*>(widget());
  if (!p) return;
  RectControl::ApplyToWidget();
  if (maximum_ == 0) {
    p->setRange(0, 0);  // indeterminate
  } else {
    p->setRange(0, maximum_);
    p->setValue(std::min(value_, maximum_));
  }
}
