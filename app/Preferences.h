#pragma once
// The preferences file "Telvane Prefs" and the window, tabs and prompt that
// depend on it.

namespace Globe {
// Writes the main window's rectangle, its tab captions and the acceptance of
// the terms of use; a failure is reported and keeps the old file.
void SavePrefs();
// Takes on a file left in the Preferences folder, reads the file (writing it
// first when missing), shows the main window, reopens the listed template tabs
// and asks for the terms of use when they are not accepted.
void ReadPrefs();
}  // namespace Globe
