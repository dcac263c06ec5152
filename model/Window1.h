#pragma once
// The main window. A stand-in until the full window lands: it has the
// accessor, the menu bar, the tab panel "Tab" with its "Default" page, an
// OpenTemp that adds nothing yet, and the lifecycle that keeps the window's
// rectangle and writes the preferences when it closes.
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"

class FolderItem;

class Window1 : public Window {
public:
  // True from the end of the opening until the close request.
  Boolean isOpen = false;

  Ref<TabPanel> Tab() const { return ControlNamed<TabPanel>("Tab"); }

  // Reopens a template file as a new tab; a missing file adds nothing.
  void OpenTemp(const Ref<FolderItem>& file);

protected:
  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;
  void Event_Moved() override;
  void Event_Resized() override;
  void Event_Resizing() override;
  Boolean Event_CancelClose(Boolean appQuitting) override;

private:
  void keepRectangle();
};

// The open main window, or a new one, built and opened before it is returned.
Ref<Window1> Window1();
