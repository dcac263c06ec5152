#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "platform/MemoryBlock.h"
#include "platform/TextEncoding.h"

TEST(MemoryBlock, ZeroFilledTypedAndBoundsChecked) {
  MemoryBlock mb(46);
  EXPECT_EQ(mb.Size(), 46);
  for (Int32 i = 0; i < mb.Size(); ++i) ASSERT_EQ(mb.Byte(i), 0);

  // A zip record: little-endian.
  mb.LittleEndian = true;
  mb.SetUInt32Value(0, 0x02014B50);
  EXPECT_EQ(mb.StringValue(0, 4), "PK\x01\x02");
  mb.SetInt16Value(8, -1);
  EXPECT_EQ(mb.UInt16Value(8), 0xFFFF);
  EXPECT_EQ(mb.Int16Value(8), -1);
  mb.SetInt32Value(42, -5);
  EXPECT_EQ(mb.Int32Value(42), -5);
  EXPECT_THROW(mb.Int32Value(43), OutOfBoundsException);
  EXPECT_THROW(mb.SetByte(46, 1), OutOfBoundsException);
  EXPECT_THROW(mb.Byte(-1), OutOfBoundsException);
  EXPECT_THROW(mb.StringValue(40, 7), OutOfBoundsException);
  EXPECT_THROW(mb.SetStringValue(45, "ab"), OutOfBoundsException);
  EXPECT_EQ(mb.StringValue(46, 0), "");

  // The 16-bit shifts of the zip package, on a big-endian scratch block.
  MemoryBlock mb4(4);
  mb4.LittleEndian = false;
  for (auto [v, want] : {std::pair<Int32, Int32>{-1, 65535}, {-65536, 65535}, {65536, 1}, {65535, 0}}) {
    mb4.SetInt32Value(0, v);
    EXPECT_EQ(mb4.UInt16Value(0), want) << v;
  }
  mb4.SetInt16Value(0, 32768);
  mb4.SetInt16Value(2, 0);
  EXPECT_EQ(mb4.Int32Value(0), -2147483647 - 1);
  EXPECT_THROW(mb4.SetDoubleValue(0, 1), OutOfBoundsException);
}

TEST(MemoryBlock, StringsAndSizes) {
  auto mb = MemoryBlock::FromString(std::string("\x05hello\0tail", 11));
  EXPECT_EQ(mb->PString(0), "hello");
  EXPECT_EQ(mb->CString(1), "hello");
  EXPECT_EQ(mb->CString(7), "tail");
  mb->LittleEndian = false;
  mb->SetSize(16);
  mb->SetDoubleValue(8, -0.1);
  EXPECT_EQ(mb->DoubleValue(8), -0.1);
  EXPECT_EQ(mb->Byte(8), 0xBF);
  mb->SetSize(2);
  EXPECT_EQ(mb->Data(), "\x05h");
  EXPECT_THROW(MemoryBlock(-1), OutOfMemoryException);
  EXPECT_THROW(MemoryBlock(Int64(1) << 40), OutOfMemoryException);
  EXPECT_EQ(NewMemoryBlock(0)->Size(), 0);
}

TEST(Dictionary, ExactKeys) {
  Dictionary<Int32> d;
  d.SetValue("ZGlyL2E=", 1);
  d.SetValue("ZGlyL2I=", 2);
  d.SetValue("zGlyL2E=", 3);
  d.SetValue("ZGlyL2E=", 4);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(d.Value("ZGlyL2E="), 4);
  EXPECT_EQ(d.Value("zGlyL2E="), 3) << "letter case counts";
  EXPECT_FALSE(d.HasKey("missing"));
  EXPECT_THROW(d.Value("missing"), KeyNotFoundException);
  EXPECT_EQ(d.Lookup("missing", -1), -1);
  d.Remove("ZGlyL2I=");
  EXPECT_THROW(d.Remove("ZGlyL2I="), KeyNotFoundException);
  EXPECT_EQ(d.Keys(), (Array<String>{"ZGlyL2E=", "zGlyL2E="}));
}

TEST(TextEncoding, BaseCodesAndConversions) {
  EXPECT_EQ(Encodings::UTF8()->Base(), 0x100);
  EXPECT_EQ(Encodings::UTF8()->Format(), 2);
  EXPECT_EQ(Encodings::WindowsLatin1()->Base(), 0x500);
  EXPECT_EQ(GetTextEncoding(1024, 0, 0)->Base(), 0x400);
  EXPECT_EQ(*Encodings::WindowsANSI(), *Encodings::WindowsLatin1());
  EXPECT_EQ(*Encodings::SystemDefault(), *Encodings::UTF8());
  EXPECT_FALSE(GetTextEncoding(0x7777));

  const std::string cafe = "caf\xC3\xA9";  // UTF-8
  const struct {
    Ref<TextEncoding> enc;
    std::string bytes;
  } cases[] = {
      {Encodings::WindowsLatin1(), "caf\xE9"},
      {Encodings::DOSLatinUS(), "caf\x82"},
      {Encodings::MacRoman(), "caf\x8E"},
      {Encodings::UTF16(), std::string("\0c\0a\0f\0\xE9", 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertEncoding(cafe, *Encodings::UTF8(), *c.enc), c.bytes) << c.enc->InternetName();
    EXPECT_EQ(ConvertEncoding(c.bytes, *c.enc, *Encodings::UTF8()), cafe) << c.enc->InternetName();
  }
  // Through Windows ANSI into DOS Latin US, as the zip names are.
  EXPECT_EQ(ConvertEncoding(ConvertEncoding(cafe, *Encodings::UTF8(), *Encodings::WindowsANSI()),
                            *Encodings::WindowsANSI(), *Encodings::DOSLatinUS()),
            "caf\x82");
  // What the target cannot hold, and bytes that are no character, become "?".
  EXPECT_EQ(ConvertEncoding("a\xE2\x82\xAC"
                            "b",
                            *Encodings::UTF8(), *Encodings::DOSLatinUS()),
            "a?b");
  EXPECT_EQ(ConvertEncoding("a\xFF"
                            "b",
                            *Encodings::UTF8(), *Encodings::WindowsLatin1()),
            "a?b");
  EXPECT_EQ(ConvertEncoding("x\xC3", *Encodings::UTF8(), *Encodings::WindowsLatin1()), "x?");
  EXPECT_EQ(ConvertEncoding("\xFF\xFE", *Encodings::UTF8(), *Encodings::UTF8()), "\xFF\xFE")
      << "same encoding: bytes kept";
}
