#pragma once
// telvane-probe template FILE [OUT]: what the program's template reader makes
// of a file, and the file its writer makes of that page.
#include <string>

#include "commands/TemplateFile.h"

namespace probe {

// Per graph from 1: "graph" and its number; then per item of that graph as
// the reader leaves it (a later record of a name merged into the first):
// "item", its index from 1, its escaped name, 0 or 1 for shown, the minimum
// and the maximum (reading back to the same doubles) and the colour as RRGGBB.
std::string DescribeTemplate(const TemplateFile::Page& page);

// Reads FILE, prints its records on stdout and, with an out path, saves the
// page there. Returns the exit status: 0; 2 for a file the reader refuses;
// 1 for a file that cannot be read or an OUT that cannot be written.
int RunTemplate(const char* path, const char* outPath);

}  // namespace probe
