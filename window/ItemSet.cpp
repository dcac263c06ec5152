/*
 * Edits one item's colour and range on copies held by the window, so that nothing reaches the item
 * before Save. ShowMe takes the item and fills the swatch and the two fields; a click in the
 * swatch changes only Col; PushButton1_Action writes the values back through My and has the main
 * window refresh. The controls are built in code and registered under the names the header's
 * accessors look up, so ShowMe needs them created first.
 */
#include "window/ItemSet.h"

#include "platform/Text.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Graphics.h"
#include "window/Designed.h"
#include "window/Window1.h"

Ref<class ItemSet> ItemSet() { return WindowAccessor<class ItemSet>(); }

// Draws into an off-screen picture and copies it over in one go; when no picture can be made, the
// canvas is left as it is. For the 30 by 30 swatch the colour fills 28 by 28 from (2, 2), which
// reaches the right and bottom edges.
void ItemSet::Paint(Canvas& target, Color colour) {
  const Int32 w = target.Width(), h = target.Height();
  const Ref<Picture> pic = NewPicture(w, h, 32);
  if (!pic) return;
  Graphics& g = pic->GetGraphics();
  g.ForeColor(RGB(0, 0, 0));
  g.FillRect(0, 0, w, h);
  g.ForeColor(colour);
  g.FillRect(2, 2, w - 2, h - 2);
  target.GetGraphics().DrawPicture(pic, 0, 0);
}

void ItemSet::ShowMe(const Ref<Item>& item) {
  if (!item) return;
  Title("Edit: " + item->Name);
  My = item;
  Col = item->Col;
  Paint(*C(), Col);
  minShown_ = Str(item->Min);
  maxShown_ = Str(item->Max);
  min()->Text(minShown_);
  max()->Text(maxShown_);
}

void ItemSet::C_Paint(Canvas& c, Graphics&, const Array<Rect>&) {
  // Until ShowMe has set My there is no colour to show, so an early paint event draws nothing.
  if (My) Paint(c, Col);
}

Boolean ItemSet::C_MouseDown(Canvas& c, Int32, Int32) {
  if (!My) return false;
  SelectColor(Col, "Choose a line color:");
  Paint(c, Col);
  return false;
}

void ItemSet::PushButton1_Action(PushButton&) {
  if (My) {
    My->Col = Col;
    // Only a field whose text differs is parsed: a minimum of 1/3 shows as 0.333333333333333, and
    // reading that back would change it.
    if (min()->Text() != minShown_) My->Min = Val(min()->Text());
    if (max()->Text() != maxShown_) My->Max = Val(max()->Text());
    Window1()->SetCol(My->Name, My->Col);
  }
  // Runs with or without an item, and after the new values are in place, so that the refill and
  // the redraw can use them.
  Window1()->ListItems();
  Window1()->Redraw();
  Close();
}

// Nothing needs undoing, since the edits live in Col and the fields.
void ItemSet::PushButton2_Action(PushButton&) {
  Window1()->ListItems();
  Close();
}

void ItemSet::Layout() { designed::Apply(*this, {.Title = "Edit:", .Width = 300, .Height = 332, .Resizeable = false}); }

void ItemSet::CreateControls() {
  AddSettingsGroup();
  AddFiltersGroup();
  AddButtons();
}

namespace {

using designed::Bounds;

Ref<Label> MakeLabel(const Ref<RectControl>& parent, Int32 top, const String& text, Int32 tabIndex) {
  auto l = New<Label>();
  designed::Place(*l, {32, top, 100, 20}, {}, tabIndex);
  designed::PlainText(*l);
  designed::Caption(*l, text);
  l->Parent(parent);
  return l;
}

Ref<TextField> MakeField(const Ref<RectControl>& parent, Int32 top, Int32 tabIndex) {
  auto f = New<TextField>();
  designed::Place(*f, {193, top, 65, 22}, {}, tabIndex);
  designed::PlainText(*f);
  f->Text("");
  f->Border(true);
  f->ReadOnly(false);
  f->LimitText(0);
  f->Alignment(0);
  f->TextColor(RGB(0, 0, 0));
  f->BackColor(RGB(255, 255, 255));
  f->CueText("");
  f->Parent(parent);
  return f;
}

Ref<BevelButton> MakeSmallBevel(const Ref<RectControl>& parent, Int32 left, const String& caption, Int32 tabIndex) {
  auto b = New<BevelButton>();
  // Left edges 222 and 248 with a width of 25 leave one pixel between the two buttons and end at
  // 273, the list's right edge.
  designed::Place(*b, {left, 264, 25, 20}, {}, tabIndex);
  designed::PlainText(*b);
  designed::Bevel(*b, caption);
  b->Enabled(false);
  b->Parent(parent);
  return b;
}

Ref<PushButton> MakePush(Int32 left, const String& caption, Int32 tabIndex) {
  auto b = New<PushButton>();
  designed::Place(*b, {left, 302, 80, 20}, {}, tabIndex);
  designed::PlainText(*b);
  b->Caption(caption);
  return b;
}

Ref<GroupBox> MakeGroup(Bounds bounds, const String& caption, Int32 tabIndex) {
  auto g = New<GroupBox>();
  designed::Place(*g, bounds, {}, tabIndex);
  designed::PlainText(*g);
  g->Caption(caption);
  return g;
}

}  // namespace

void ItemSet::AddSettingsGroup() {
  auto settings = MakeGroup({20, 7, 260, 125}, "Settings", 0);
  AddControl("GroupBox1", settings);

  auto swatch = New<Canvas>();
  designed::Place(*swatch, {228, 28, 30, 30}, {}, 0);
  swatch->AcceptFocus(false);
  swatch->EraseBackground(true);
  swatch->DoubleBuffer(false);
  swatch->Parent(settings);
  swatch->MouseDown = Handler(this, &ItemSet::C_MouseDown);
  swatch->Paint = Handler(this, &ItemSet::C_Paint);
  AddControl("C", swatch);

  AddControl("min", MakeField(settings, 70, 1));
  AddControl("max", MakeField(settings, 98, 2));
  AddControl("StaticText1", MakeLabel(settings, 38, "Color:", 3));
  AddControl("StaticText2", MakeLabel(settings, 72, "Minimum Value:", 4));
  AddControl("StaticText3", MakeLabel(settings, 100, "Maximum Value:", 5));
}

void ItemSet::AddFiltersGroup() {
  auto filters = MakeGroup({20, 155, 260, 135}, "Filters", 1);
  AddControl("GroupBox2", filters);

  auto list = New<ListBox>();
  // In window coordinates, although the group is the parent: top 172 is 17 below the group's top
  // of 155.
  designed::Place(*list, {27, 172, 246, 87}, {}, 0);
  designed::PlainText(*list);
  list->Enabled(false);
  list->ColumnCount(3);
  list->HasHeading(true);
  list->InitialValue("Name\tType\tValue");
  list->ScrollBarVertical(true);
  list->ScrollBarHorizontal(false);
  list->Parent(filters);
  AddControl("ListBox1", list);

  AddControl("BevelButton1", MakeSmallBevel(filters, 222, "+", 1));
  AddControl("BevelButton2", MakeSmallBevel(filters, 248, "-", 2));
}

void ItemSet::AddButtons() {
  auto save = MakePush(200, "Save", 2);
  save->Default(true);
  save->Action = Handler(this, &ItemSet::PushButton1_Action);
  AddControl("PushButton1", save);

  auto cancel = MakePush(110, "Cancel", 3);
  cancel->Cancel(false);
  cancel->Action = Handler(this, &ItemSet::PushButton2_Action);
  AddControl("PushButton2", cancel);
}
