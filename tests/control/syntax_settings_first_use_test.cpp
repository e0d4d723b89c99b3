// The class-wide settings before any settings object or control exists.
#include <gtest/gtest.h>

#include "control/lumivex.h"

namespace {

using Ondrel::SyntaxSettings;

TEST(SyntaxSettingsFirstUse, ColoursAreEmptyAndTheSwitchIsOnUntilTheFirstConstruction) {
  for (const auto& c : {SyntaxSettings::m_colorComment, SyntaxSettings::m_colorString,
                        SyntaxSettings::m_colorDelimiter, SyntaxSettings::m_colorDecimal,
                        SyntaxSettings::m_colorKeywords, SyntaxSettings::m_colorIdent}) {
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_NE(c, Forms::Color::Black);
  }
  EXPECT_TRUE(SyntaxSettings::m_bSyntaxHighLighting);

  // The first control does the first construction.
  Ondrel::Lumivex control;
  EXPECT_EQ(SyntaxSettings::m_colorKeywords, Forms::Color::Blue);
  EXPECT_EQ(SyntaxSettings::m_colorIdent, Forms::Color::Black);
}

}  // namespace
