#pragma once
// The standard controls: push button, bevel button, label, text field, text
// area, scroll bar, tab panel, group box, list box and progress bar.
#include "platform/desktop/Control.h"
#include "platform/desktop/Graphics.h"

class PushButton : public RectControl {
public:
  PushButton();
  ~PushButton() override;
  String Caption() const { return caption_; }
  void Caption(const String& s);
  // The default button is pressed by Return, the cancel button by Escape.
  Boolean Default() const { return default_; }
  void Default(Boolean b);
  Boolean Cancel() const { return cancel_; }
  void Cancel(Boolean b);
  // Presses the button as a click does.
  void Push();

  std::function<void(PushButton&)> Action;
  virtual void Event_Action();

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  String caption_;
  Boolean default_ = false, cancel_ = false;
};

class BevelButton : public RectControl {
public:
  enum ButtonTypes { PushType = 0, ToggleType = 1, StickyType = 2 };
  BevelButton();
  ~BevelButton() override;
  String Caption() const { return caption_; }
  void Caption(const String& s);
  // 0 flush left, 1 flush right, 2 system direction, 3 centred (the default).
  Int32 CaptionAlign() const { return captionAlign_; }
  void CaptionAlign(Int32 a);
  Int32 CaptionPlacement() const { return captionPlacement_; }
  void CaptionPlacement(Int32 p) { captionPlacement_ = p; }
  Int32 Bevel() const { return bevel_; }
  void Bevel(Int32 b) { bevel_ = b; }
  Int32 ButtonType() const { return buttonType_; }
  void ButtonType(Int32 t);
  // Pressed (toggle and sticky buttons).
  Boolean Value() const { return value_; }
  void Value(Boolean b);
  Color TextColor() const { return textColor_; }
  void TextColor(Color c);
  Boolean HasBackColor() const { return hasBackColor_; }
  void HasBackColor(Boolean b);
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);
  Ref<Picture> Icon() const { return icon_; }
  void Icon(const Ref<Picture>& p);
  Int32 IconAlign() const { return iconAlign_; }
  void IconAlign(Int32 a) { iconAlign_ = a; }
  Int32 HasMenu() const { return hasMenu_; }
  void HasMenu(Int32 m) { hasMenu_ = m; }
  Int32 MenuValue() const { return menuValue_; }
  void MenuValue(Int32 v) { menuValue_ = v; }
  Boolean AcceptFocus() const { return acceptFocus_; }
  void AcceptFocus(Boolean b);
  void Push();

  std::function<void(BevelButton&)> Action;
  virtual void Event_Action();

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  String caption_;
  Int32 captionAlign_ = 3, captionPlacement_ = 1, bevel_ = 0, buttonType_ = 0, iconAlign_ = 0, hasMenu_ = 0,
        menuValue_ = 0;
  Boolean value_ = false, hasBackColor_ = false, acceptFocus_ = false;
  Color textColor_, backColor_ = RGB(255, 255, 255);
  Ref<Picture> icon_;
};

class Label : public RectControl {
public:
  enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
  Label();
  ~Label() override;
  String Text() const { return text_; }
  void Text(const String& s);
  Int32 TextAlign() const { return align_; }
  void TextAlign(Int32 a);
  Color TextColor() const { return textColor_; }
  void TextColor(Color c);
  Boolean Multiline() const { return multiline_; }
  void Multiline(Boolean b);
  Boolean Selectable() const { return selectable_; }
  void Selectable(Boolean b) { selectable_ = b; }
  Boolean Transparent() const { return transparent_; }
  void Transparent(Boolean b) { transparent_ = b; }

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  String text_;
  Int32 align_ = 0;
  Color textColor_;
  Boolean multiline_ = false, selectable_ = false, transparent_ = false;
};

// Text is UTF-8. A field's text as the user edited it is read back by Text().
class TextField : public RectControl {
public:
  TextField();
  ~TextField() override;
  String Text() const;
  void Text(const String& s);
  Boolean ReadOnly() const { return readOnly_; }
  void ReadOnly(Boolean b);
  Boolean Password() const { return password_; }
  void Password(Boolean b);
  Int32 Alignment() const { return alignment_; }
  void Alignment(Int32 a);
  Int32 LimitText() const { return limitText_; }
  void LimitText(Int32 n);
  String CueText() const { return cueText_; }
  void CueText(const String& s);
  Boolean Border() const { return border_; }
  void Border(Boolean b);
  Color TextColor() const { return textColor_; }
  void TextColor(Color c);
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);

  std::function<void(TextField&)> TextChange;

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  String text_, cueText_;
  Boolean readOnly_ = false, password_ = false, border_ = true;
  Int32 alignment_ = 0, limitText_ = 0;
  Color textColor_, backColor_ = RGB(255, 255, 255);
  friend struct TextFieldWidget;
};

class TextArea : public RectControl {
public:
  TextArea();
  ~TextArea() override;
  String Text() const;
  void Text(const String& s);
  Boolean ReadOnly() const { return readOnly_; }
  void ReadOnly(Boolean b);
  // False: one line, as a text field.
  Boolean MultiLine() const { return multiLine_; }
  void MultiLine(Boolean b);
  Boolean ScrollbarVertical() const { return scrollV_; }
  void ScrollbarVertical(Boolean b);
  Boolean ScrollbarHorizontal() const { return scrollH_; }
  void ScrollbarHorizontal(Boolean b);
  Boolean Styled() const { return styled_; }
  void Styled(Boolean b) { styled_ = b; }
  Boolean Border() const { return border_; }
  void Border(Boolean b);
  Int32 Alignment() const { return alignment_; }
  void Alignment(Int32 a);
  Color TextColor() const { return textColor_; }
  void TextColor(Color c);
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);
  Boolean AcceptTabs() const { return acceptTabs_; }
  void AcceptTabs(Boolean b) { acceptTabs_ = b; }
  Int32 LimitText() const { return limitText_; }
  void LimitText(Int32 n) { limitText_ = n; }

  std::function<void(TextArea&)> TextChange;

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  void Rebuild();
  String text_;
  Boolean readOnly_ = false, multiLine_ = true, scrollV_ = true, scrollH_ = false, styled_ = false, border_ = true,
          acceptTabs_ = false;
  Int32 alignment_ = 0, limitText_ = 0;
  Color textColor_, backColor_ = RGB(255, 255, 255);
};

// Horizontal when wider than high. Maximum may be set below Minimum: it is kept
// and reported as set, while the bar shows an empty range and Value stays at
// Minimum. Setting Value, from code too, raises ValueChanged when it changes.
class ScrollBar : public RectControl {
public:
  ScrollBar();
  ~ScrollBar() override;
  Int32 Minimum() const { return minimum_; }
  void Minimum(Int32 v);
  Int32 Maximum() const { return maximum_; }
  void Maximum(Int32 v);
  // Held within Minimum and Maximum (Minimum when Maximum is below it).
  Int32 Value() const { return value_; }
  void Value(Int32 v);
  Int32 LineStep() const { return lineStep_; }
  void LineStep(Int32 v);
  Int32 PageStep() const { return pageStep_; }
  void PageStep(Int32 v);
  // Value changes while the thumb is dragged (else only at its release).
  Boolean LiveScroll() const { return liveScroll_; }
  void LiveScroll(Boolean b);
  Boolean AcceptFocus() const { return acceptFocus_; }
  void AcceptFocus(Boolean b);

  std::function<void(ScrollBar&)> ValueChanged;
  virtual void Event_ValueChanged();

  void ApplyToWidget() override;
  // The widget moved the value (user input).
  void WidgetValueChanged(Int32 v);

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  Int32 clamp(Int32 v) const;
  void pushRange();
  Int32 minimum_ = 0, maximum_ = 100, value_ = 0, lineStep_ = 1, pageStep_ = 20;
  Boolean liveScroll_ = false, acceptFocus_ = true;
  bool pushing_ = false;
};

// Pages counted from 0; Value is the shown page. Controls lie on a page through
// their Parent (the tab panel) and PanelIndex.
class TabPanel : public RectControl {
public:
  TabPanel();
  ~TabPanel() override;
  Int32 Value() const { return value_; }
  // Shows the page; raises Change when it changes.
  void Value(Int32 v);
  Int32 PanelCount() const { return static_cast<Int32>(captions_.size()); }
  String Caption(Int32 page) const;
  void Caption(Int32 page, const String& s);
  void Append(const String& caption);
  void Insert(Int32 page, const String& caption);
  // Removes the page; the controls on it stay where they are.
  void Remove(Int32 page);
  Boolean SmallTabs() const { return smallTabs_; }
  void SmallTabs(Boolean b) { smallTabs_ = b; }

  std::function<void(TabPanel&)> Change;
  virtual void Event_Change();

  void ApplyToWidget() override;
  void WidgetValueChanged(Int32 v);

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  // The shown page moved from that one to Value.
  void PageShown(Int32 was);
  std::vector<String> captions_;
  Int32 value_ = 0;
  Boolean smallTabs_ = false;
  bool pushing_ = false;
};

class GroupBox : public RectControl {
public:
  GroupBox();
  ~GroupBox() override;
  String Caption() const { return caption_; }
  void Caption(const String& s);
  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  String caption_;
};

// A list of rows with columns (counted from 0). Rows hold text cells.
class ListBox : public RectControl {
public:
  ListBox();
  ~ListBox() override;
  Int32 ColumnCount() const { return columnCount_; }
  void ColumnCount(Int32 n);
  Boolean HasHeading() const { return hasHeading_; }
  void HasHeading(Boolean b);
  String Heading(Int32 column) const;
  void Heading(Int32 column, const String& s);
  // Headings given as one text, separated by tabs.
  void InitialValue(const String& s);
  void AddRow(const String& firstCell);
  void AddRow(const std::vector<String>& cells);
  void RemoveRow(Int32 row);
  void DeleteAllRows();
  Int32 ListCount() const { return static_cast<Int32>(rows_.size()); }
  String Cell(Int32 row, Int32 column) const;
  void Cell(Int32 row, Int32 column, const String& s);
  // The selected row, -1 when none.
  Int32 ListIndex() const;
  void ListIndex(Int32 row);
  Boolean ScrollBarVertical() const { return scrollV_; }
  void ScrollBarVertical(Boolean b);
  Boolean ScrollBarHorizontal() const { return scrollH_; }
  void ScrollBarHorizontal(Boolean b);

  std::function<void(ListBox&)> Change;

  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  void pushRows();
  Int32 columnCount_ = 1;
  Boolean hasHeading_ = false, scrollV_ = true, scrollH_ = false;
  std::vector<String> headings_;
  std::vector<std::vector<String>> rows_;
  Int32 listIndex_ = -1;
};

// A Maximum of 0 shows the indeterminate (moving) bar, whatever the Value.
class ProgressBar : public RectControl {
public:
  ProgressBar();
  ~ProgressBar() override;
  Int32 Maximum() const { return maximum_; }
  void Maximum(Int32 v);
  Int32 Value() const { return value_; }
  void Value(Int32 v);
  Boolean Indeterminate() const { return maximum_ == 0; }
  void ApplyToWidget() override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  Int32 maximum_ = 100, value_ = 0;
};
