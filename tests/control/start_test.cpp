/*
 * Checks what making and ending the control leave in the module state that outlives it: text
 * constants, screen scale, trace object and trace level. The inner block ends the first control,
 * so the lines after it see the state between two controls, and a second control then shows what a
 * new start replaces.
 */
#include <gtest/gtest.h>

#include "control/tavrel.h"
#include "platform/sys/sysfiles.h"
#include "shared/modstate.h"

using namespace tav;

namespace {

TEST(ControlStartTest, SetsUpModuleStateAndTraceObject) {
  std::string folder = plat::sys::ExecutableFolder();
  // Old trace files of the prefix are deleted by the configuration.
  ASSERT_TRUE(plat::sys::AppendToFile(folder + "/kel_3.trc", "old"));
  {
    ::tav::tavrel control;
    module_state& m = current_module();
    EXPECT_EQ(m.QuoteChar, "\"");
    EXPECT_EQ(m.CrLf, "\r\n");
    EXPECT_GT(m.TwipsPerPixelX, 0);
    EXPECT_GT(m.TwipsPerPixelY, 0);
    EXPECT_FALSE(m.DevelopmentMode);
    ASSERT_TRUE(m.TraceObject);
    EXPECT_EQ(m.TraceObject->Get_Prefix(), "kel");
    EXPECT_EQ(m.TraceObject->Get_RingSize(), 10);
    EXPECT_EQ(m.TraceObject->Get_FileCount(), 4);
    EXPECT_EQ(m.TraceObject->Get_MaxSizeKB(), 4096);
    EXPECT_EQ(m.TraceObject->Get_Mode(), cdebug::ModeOff);
    EXPECT_FALSE(plat::sys::FileExists(folder + "/kel_3.trc"));
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // path begins with the program's folder.
    EXPECT_EQ(control.Get_HelpFile().rfind(folder + "/", 0), 0u);

    control.SetTraceLevel(2);
    EXPECT_EQ(m.TraceLevel, 2);
    EXPECT_EQ(m.TraceObject->Get_Mode(), cdebug::ModeFile);
  }
  // Control end: the level is 0 again; the trace object stays until the next start.
  EXPECT_EQ(current_module().TraceLevel, 0);
  EXPECT_TRUE(current_module().TraceObject);
  // Taken before the second control is made, because its start puts another trace object in this
  // place.
  auto first = current_module().TraceObject;
  ::tav::tavrel second;
  EXPECT_NE(current_module().TraceObject, first);
}

}  // namespace
