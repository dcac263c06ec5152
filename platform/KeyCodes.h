#pragma once
// The framework's key codes: the character that a KeyDown event's key text
// holds for a key without a text of its own, and a grid's charCode.
#include "platform/Types.h"

namespace KeyCode {
inline constexpr Int32 Home = 1;
inline constexpr Int32 Enter = 3;
inline constexpr Int32 End = 4;
inline constexpr Int32 Backspace = 8;
inline constexpr Int32 Tab = 9;
inline constexpr Int32 PageUp = 11;
inline constexpr Int32 PageDown = 12;
inline constexpr Int32 Return = 13;
inline constexpr Int32 Escape = 27;
inline constexpr Int32 Left = 28;
inline constexpr Int32 Right = 29;
inline constexpr Int32 Up = 30;
inline constexpr Int32 Down = 31;
inline constexpr Int32 Delete = 127;
}  // namespace KeyCode
