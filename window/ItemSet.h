#pragma once
// The item editor: one item's line colour and display range. "Save" writes
// them into the item (the selected panel's own copy), gives the colour to the
// same-named items of the shown page, refills the grid and redraws; "Cancel"
// drops the edit. Not modal.
#include "model/Item.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"

class ItemSet : public Window {
public:
  // The item being edited; nil until ShowMe.
  Ref<Item> My;
  // The colour being chosen; written to the item only by Save.
  Color Col;

  Ref<GroupBox> GroupBox1() const { return ControlNamed<GroupBox>("GroupBox1"); }
  Ref<Canvas> C() const { return ControlNamed<Canvas>("C"); }
  Ref<TextField> min() const { return ControlNamed<TextField>("min"); }
  Ref<TextField> max() const { return ControlNamed<TextField>("max"); }
  Ref<Label> StaticText1() const { return ControlNamed<Label>("StaticText1"); }
  Ref<Label> StaticText2() const { return ControlNamed<Label>("StaticText2"); }
  Ref<Label> StaticText3() const { return ControlNamed<Label>("StaticText3"); }
  Ref<GroupBox> GroupBox2() const { return ControlNamed<GroupBox>("GroupBox2"); }
  Ref<ListBox> ListBox1() const { return ControlNamed<ListBox>("ListBox1"); }
  Ref<BevelButton> BevelButton1() const { return ControlNamed<BevelButton>("BevelButton1"); }
  Ref<BevelButton> BevelButton2() const { return ControlNamed<BevelButton>("BevelButton2"); }
  Ref<PushButton> PushButton1() const { return ControlNamed<PushButton>("PushButton1"); }
  Ref<PushButton> PushButton2() const { return ControlNamed<PushButton>("PushButton2"); }

  Boolean C_MouseDown(Canvas& c, Int32 x, Int32 y);
  void C_Paint(Canvas& c, Graphics& g, const Array<Rect>& areas);
  void PushButton1_Action(PushButton& button);
  void PushButton2_Action(PushButton& button);

  // Draws the swatch: a 2-pixel black edge along the top and the left, the
  // colour everywhere else.
  void Paint(Canvas& target, Color colour);
  // Fills the editor from the item; nil changes nothing.
  void ShowMe(const Ref<Item>& item);

protected:
  void Layout() override;
  void CreateControls() override;

private:
  // The range as ShowMe wrote it into the fields. Str rounds to 15 digits, so
  // a field left as shown keeps the item's exact value.
  String minShown_, maxShown_;

  void AddSettingsGroup();
  void AddFiltersGroup();
  void AddButtons();
};

// The open item editor, or a new one.
Ref<class ItemSet> ItemSet();
