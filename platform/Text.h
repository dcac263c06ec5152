#pragma once
// Text functions of the framework. Strings are byte strings; positions count
// from 1. The ...B functions work on bytes; the others on UTF-8 characters.
// Comparisons are exact (letter case counts) throughout the program.
#include "platform/Types.h"

// Leading number of the text (after spaces and tabs), locale-independent:
// decimal with optional sign, fraction and exponent, or &h hex, &o octal, &b
// binary. 0 where there is none.
Double Val(std::string_view s);
// Fast decimal reader for hot loops: parses [spaces][sign]digits[.digits][e..]
// from the front of s and sets *used to the bytes consumed (0 when none).
Double ParseDouble(std::string_view s, size_t* used = nullptr);

// Default form of a number, for people to read: at most 15 significant
// digits, rounded, trailing zeros dropped (14.79, 0.83); integers below 1e15
// whole, without a point; values from 1e15 up and below 1e-5 in exponent form
// ("1.5e-07", "1e+15"). It need not read back to the same Double: text that
// software reads back takes an exact conversion of its own.
String Str(Double d);
String Str(Int64 i);
inline String Str(Int32 i) { return Str(static_cast<Int64>(i)); }

// Number by pattern: # optional digit, 0 required digit, . point, , thousands,
// - or + the place of the sign, e+00 / E-0 exponent, % percent, \c literal;
// ";" separates the forms for positive, negative and zero. Without a sign
// place a negative number shows no sign. Rounds the shortest decimal form of
// the value, halves away from zero. "#.0" gives ".5" for 0.5 and "12.3" for
// 12.34; "-#.0#" gives "-1.23" for -1.234 and "2.0" for 2.
String Format(Double d, std::string_view pattern);

Int32 CountFields(std::string_view s, std::string_view sep);
String NthField(std::string_view s, std::string_view sep, Int32 n);
// The n-th field as a view into s (no copy).
std::string_view NthFieldView(std::string_view s, std::string_view sep, Int32 n);

Int32 InStrB(std::string_view s, std::string_view find);
Int32 InStrB(Int32 start, std::string_view s, std::string_view find);
Int32 InStr(std::string_view s, std::string_view find);
Int32 InStr(Int32 start, std::string_view s, std::string_view find);

Int32 LenB(std::string_view s);
Int32 Len(std::string_view s);
// The first maxChars characters of s, at most 4 bytes each: a UTF-8
// character is never cut in two; a run of bytes that make no character is
// cut at the byte bound.
std::string_view LeadingChars(std::string_view s, size_t maxChars);

String LeftB(std::string_view s, Int32 n);
String RightB(std::string_view s, Int32 n);
String MidB(std::string_view s, Int32 start);
String MidB(std::string_view s, Int32 start, Int32 length);
String Left(std::string_view s, Int32 n);
String Right(std::string_view s, Int32 n);
String Mid(std::string_view s, Int32 start);
String Mid(std::string_view s, Int32 start, Int32 length);

String Trim(std::string_view s);
String LTrim(std::string_view s);
String RTrim(std::string_view s);
String Uppercase(std::string_view s);
String Lowercase(std::string_view s);
String Replace(std::string_view s, std::string_view find, std::string_view with);
String ReplaceAll(std::string_view s, std::string_view find, std::string_view with);

Int32 AscB(std::string_view s);
Int32 Asc(std::string_view s);
String ChrB(Int32 code);
String Chr(Int32 codePoint);
String Hex(Int64 v);

bool BeginsWith(std::string_view s, std::string_view prefix);

String EncodeBase64(std::string_view data, Int32 lineLength = 0);
String DecodeBase64(std::string_view text);
