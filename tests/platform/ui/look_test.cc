/*
 * Checks that MapFontFamily ignores case and surrounding blanks when looking up a replacement
 * font, and returns a name it has no replacement for unchanged.
 */
#include "platform/ui/look.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(LookTest, ProgramFontNamesMapToInstalledFamiliesWhateverTheirCase) {
  EXPECT_EQ(MapFontFamily("MS Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(MapFontFamily("MS Sans serif"), "DejaVu Sans");
  EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily(" arial "), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("Some Other Font"), "Some Other Font");
}

}  // namespace
}  // namespace ui
