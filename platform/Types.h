#pragma once
// Basic value types of the framework: fixed-width integers, Double, Boolean and
// String (a byte string; its length is its byte count, text is UTF-8 unless
// converted).
#include <cstdint>
#include <string>
#include <string_view>

using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using Double = double;
using Single = float;
using Boolean = bool;
using String = std::string;
