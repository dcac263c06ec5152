// Window1: the toolbar, its set-up and keys, and the Play button's timer.
#include "window/Window1.h"

#include "commands/CommandWords.h"
#include "model/Globe.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/System.h"
#include "toolbar/TBStyleFudge.h"
#include "window/HelpPage.h"
#include "window/HistTable.h"
#include "window/ToolbarPictures.h"

void Window1::AddToolbar() {
  auto kt = New<ToolBar>();
  AddControl("KT", kt);
  designed::Place(*kt, {0, 0, 970, 23}, {.Left = true, .Top = true, .Right = true}, 3);
  kt->AcceptFocus(false);
  kt->UseFocusRing(true);
  kt->EraseBackground(true);
  kt->DoubleBuffer(false);
  kt->AcceptTabs(false);
  kt->SmallIcon = false;
  kt->DefaultStyle = 0;
  kt->hasLostFocus = false;
  kt->IsSelected = false;
  kt->NoCustomize = false;
  kt->Open = Handler(this, &Window1::KT_Open);
  kt->Action = Handler(this, &Window1::KT_Action);
  kt->HelpTagText = Handler(this, &Window1::KT_HelpTagText);
}

namespace {
// The bar's items in order: spacers, the buttons of the command table, which
// take their key, text and picture from the row of their word, and Help.
struct ToolbarSlot {
  enum { Spacer, HiddenSpacer, Button } What;
  std::string_view Key, Text, Picture;
};

constexpr ToolbarSlot kSpacer{ToolbarSlot::Spacer, "", "", ""};
constexpr ToolbarSlot kHiddenSpacer{ToolbarSlot::HiddenSpacer, "", "", ""};
consteval ToolbarSlot CommandButton(CommandWord word) {
  const Command& c = CommandOf(word);
  return {ToolbarSlot::Button, WordText(word), c.ButtonText, c.Picture};
}

constexpr ToolbarSlot kToolbarSlots[] = {
    kSpacer,
    CommandButton(CommandWord::Open),
    CommandButton(CommandWord::CloseAll),
    kHiddenSpacer,
    kSpacer,
    CommandButton(CommandWord::OTemp),
    CommandButton(CommandWord::STemp),
    CommandButton(CommandWord::SAsTemp),
    CommandButton(CommandWord::NTemp),
    CommandButton(CommandWord::CloseTemp),
    kHiddenSpacer,
    kSpacer,
    CommandButton(CommandWord::Add),
    CommandButton(CommandWord::Del),
    kHiddenSpacer,
    kSpacer,
    CommandButton(CommandWord::SBack),
    CommandButton(CommandWord::Back),
    CommandButton(CommandWord::Play),
    CommandButton(CommandWord::Next),
    CommandButton(CommandWord::SNext),
    kSpacer,
    CommandButton(CommandWord::ResetZoom),
    CommandButton(CommandWord::ZoomIn),
    CommandButton(CommandWord::ZoomOut),
    kSpacer,
    {ToolbarSlot::Button, "Help", "Visit The Help", "AHelp.jpg"},
};

// Every word of the command table has its button on the bar, once.
static_assert([] {
  for (const std::string_view word : kCommandWords) {
    int places = 0;
    for (const ToolbarSlot& slot : kToolbarSlots) places += slot.What == ToolbarSlot::Button && slot.Key == word;
    if (places != 1) return false;
  }
  return true;
}());

// The size of the stand-in for a picture file that cannot be read.
constexpr Int32 kBlankIconSize = 16;
}  // namespace

void Window1::KT_Open(ToolBar& kt) {
  kt.Setup("Main", kt.Left(), kt.Top(), kt.Width(), 24, false, New<TBStyleFudge>(), 3, false, 16);
  for (const ToolbarSlot& slot : kToolbarSlots) {
    if (slot.What != ToolbarSlot::Button) {
      kt.CreateSpacer(slot.What == ToolbarSlot::Spacer);
      continue;
    }
    Ref<Picture> pic = ToolbarPicture(slot.Picture);
    // A missing picture file leaves a blank, transparent icon, so the button
    // is still there with its help tag and overflow entry.
    if (!pic) pic = NewPicture(kBlankIconSize, kBlankIconSize, 32);
    Ref<Picture> icon = Globe::MakePicWithMask(pic);
    Ref<Picture> mask = Globe::CreateMask(pic);
    Ref<Picture> icon16 = Globe::MakePicWithMask(pic);
    Ref<Picture> mask16 = Globe::CreateMask(pic);
    const String key(slot.Key), text(slot.Text);
    kt.CreateButton(key, text, text, icon, mask, icon16, mask16, true, true, nil);
  }
  kt.NoCustomize = true;
  kt.Update();
}

String ToolbarCommandWord(const String& key) {
  // Each word's button has the word as its key.
  const std::optional<CommandWord> word = FindCommandWord(key);
  return word ? String(WordText(*word)) : String();
}

void Window1::KT_Action(ToolBar&, const String& key, const String&) {
  if (key == "Gauge") {
    HistTable()->Show();
  } else if (key == "Help") {
    ShowURL(HelpPageAddress());
  } else {
    const String word = ToolbarCommandWord(key);
    if (!word.empty()) PCommand(word, 0);
  }
}

void Window1::KT_HelpTagText(ToolBar& kt, const String& text) { kt.HelpTag(text); }

void Window1::Timer1_Action(Timer&) {
  Ref<ToolBar> kt = KT();
  if (kt->ButtonSelected("Play") != Globe::Play) kt->SelectButton("Play", Globe::Play);
}
