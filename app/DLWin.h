#pragma once
// The progress window: a bar and one line of text, shown while long work runs
// on the event-loop thread. Its "Cancel" button stays hidden.
#include "platform/desktop/Controls.h"
#include "platform/desktop/Timer.h"
#include "platform/desktop/Window.h"

class DLWin : public Window {
public:
  Boolean Cancel = false;  // set by can_Action

  Ref<ProgressBar> progress() const { return ControlNamed<ProgressBar>("progress"); }
  Ref<Label> Prog() const { return ControlNamed<Label>("Prog"); }
  Ref<Timer> DTimer() const { return ControlNamed<Timer>("DTimer"); }
  Ref<PushButton> can() const { return ControlNamed<PushButton>("can"); }

  void can_Action(PushButton& button);

protected:
  void Layout() override;
  void CreateControls() override;
};

// The open progress window, or a new one built from the layout (shown at once).
Ref<DLWin> DLWin();
