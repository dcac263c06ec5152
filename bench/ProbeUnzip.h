#pragma once
// telvane-probe unzip ARCHIVE DEST: the archive extracted into the existing
// folder DEST by the program's zip thread, MacBinary decoding on, its message
// boxes answered at once. One record a line, tab-separated: "ok" and the raw
// path of every entry extracted, then "message" and the text of every message
// the thread showed (backslash, TAB, CR and LF written as \\, \t, \r, \n).
// Exit status 0 when every entry was extracted and no message was shown, 2
// when the archive cannot be opened (its message on stderr), 1 otherwise.
// Outside checks read this format; keep it stable.

namespace probe {
int RunUnzip(const char* archive, const char* dest);
}
