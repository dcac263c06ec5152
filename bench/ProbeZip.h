#pragma once
// telvane-probe zip DIR ARCHIVE: a new archive ARCHIVE of everything inside
// the folder DIR, at the archive's root, written by the program's zip
// package: the folder walk (links, FIFOs, devices and sockets passed over),
// each file's Unix mode stored, no MacBinary. One record a line,
// tab-separated: "ok" and the raw path of every member written, in archive
// order (the one member "/" for an empty folder), then on a failure
// "message" and its text, which for a file that cannot be read begins with
// the file's path and ": " (backslash, TAB, CR, LF and NUL written as \\,
// \t, \r, \n, \0). Exit status 0 when the archive was written, 1 otherwise;
// a run that fails leaves no archive, and a file that was at ARCHIVE stays
// as it was. Outside checks read this format; keep it stable.

namespace probe {
int RunZip(const char* dir, const char* archive);
}
