#pragma once
// The main window. A stand-in until the full window lands: it has the
// accessor, the menu bar, the tab panel "Tab" with its "Default" page, and an
// OpenTemp that adds nothing yet. Start-up and the preferences rely on these.
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"

class FolderItem;

class Window1 : public Window {
public:
  Ref<TabPanel> Tab() const { return ControlNamed<TabPanel>("Tab"); }

  // Reopens a template file as a new tab; a missing file adds nothing.
  void OpenTemp(const Ref<FolderItem>& file);

protected:
  void Layout() override;
  void CreateControls() override;
};

// The open main window, or a new one, built and opened before it is returned.
Ref<Window1> Window1();
