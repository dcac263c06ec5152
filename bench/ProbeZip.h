#pragma once
// telvane-probe zip DIR ARCHIVE: a new archive ARCHIVE of everything inside
// the folder DIR, at the archive's root, written by the program's zip
// package: the folder walk (links, FIFOs, devices and sockets passed over),
// each file's Unix mode stored, no MacBinary. One record a line,
// tab-separated: "ok" and the raw path of every member added, in archive
// order, then on a failure "message" and its text (backslash, TAB, CR and LF
// written as \\, \t, \r, \n). Exit status 0 when the archive was written, 1
// otherwise; a run that fails leaves no archive, and a file that was at
// ARCHIVE stays as it was. Outside checks read this format; keep it stable.

namespace probe {
int RunZip(const char* dir, const char* archive);
}
