// Window1: the template commands, carried out by the window's TemplateTabs.
#include "platform/FolderItem.h"
#include "window/Window1.h"

// Passes each template command straight to templates_, adding no check or state of its own.
// Arguments and results go through unchanged, including the budget, which OpenTab receives by
// reference. ClearTemp closes through Close, so what it does is decided there.
void Window1::SaveTemp(const Ref<FolderItem>& file) { templates_.Save(file); }

void Window1::SaveShownTemplate() { templates_.SaveShown(); }

void Window1::OpenTemp(const Ref<FolderItem>& file) { templates_.Open(file); }

Window1::TemplateOpening Window1::OpenTemplateTab(const Ref<FolderItem>& file, PanelBudget::Budget& budget,
                                                  const String& fileName) {
  return templates_.OpenTab(file, budget, fileName);
}

void Window1::HoldListedTabs(const std::vector<String>& names) { templates_.HoldListed(names); }

Array<String> Window1::TemplateTabList() const { return templates_.TabList(); }

void Window1::NewTemp() { templates_.New(); }

void Window1::ClearTemp() { templates_.Close(); }
