/*
 * Checks how a registry value of each kind, empty, text or number, reads as text, gives up its
 * first characters and compares with others.
 */
#include "registry/registry_value.h"

#include <gtest/gtest.h>

#include <climits>

namespace tamsel {
namespace {

TEST(RegistryValueTest, TextViewOfEachKind) {
  const struct {
    RegistryValue value;
    std::string text;
  } cases[] = {
      {RegistryValue(), ""},
      {RegistryValue::Text("Quarbelt 2.4"), "Quarbelt 2.4"},
      {RegistryValue::Text(""), ""},
      {RegistryValue::Number(5), "5"},
      {RegistryValue::Number(-1), "-1"},
      {RegistryValue::Number(INT_MIN), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.AsText(), c.text);
}

TEST(RegistryValueTest, HeadIsAtMostTheFirstCharacters) {
  EXPECT_EQ(RegistryValue::Text("Quarbelt 2.4").Head(8), "Quarbelt");
  EXPECT_EQ(RegistryValue::Text("Quar").Head(8), "Quar");
  EXPECT_EQ(RegistryValue().Head(8), "");
  // The cut is made on the decimal digits: nine of them lose the last.
  EXPECT_EQ(RegistryValue::Number(123456789).Head(8), "12345678");
}

TEST(RegistryValueTest, KindsAreDistinct) {
  EXPECT_TRUE(RegistryValue().IsEmpty());
  EXPECT_TRUE(RegistryValue::Text("").IsText());
  EXPECT_TRUE(RegistryValue::Number(0).IsNumber());
  // AsText gives "5" for both, so it is the kind that tells them apart.
  EXPECT_NE(RegistryValue::Text("5"), RegistryValue::Number(5));
  EXPECT_NE(RegistryValue::Text(""), RegistryValue());
}

}  // namespace
}  // namespace tamsel
