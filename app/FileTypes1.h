#pragma once
// The file types that dialogs and file creation name: "Temp" (".tvt", the
// template files) and "Text" (".txt").
#include "platform/desktop/Dialogs.h"

#include <memory>

namespace FileTypes1 {
extern std::unique_ptr<FileType> pTemp;
extern std::unique_ptr<FileType> pText;
void Initialize();
void Release();
}  // namespace FileTypes1
