// A host without a QApplication (the command-line host): Config cannot show the designer, so it
// answers false and leaves the model alone.

#include "tests/server/componentfixture.h"

#include <gtest/gtest.h>

namespace {

using zephratest::ComponentTest;

TEST_F(ComponentTest, ConfigWithoutAnApplicationAnswersFalseAndChangesNothing) {
    const std::string file = WriteHomeMenu();
    zephratest::CWidget widget = Create();
    ASSERT_TRUE(widget.ReadConfigFile(file));
    const std::string body = widget.GetHTMLBody(1);
    const std::vector<std::string> resources = widget.Resources();

    const CComVariant result = widget.Call(DISPID_ZEPHRA_CONFIG, {});
    ASSERT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(widget.GetHTMLBody(1), body);
    EXPECT_EQ(widget.Resources(), resources);
}

} // namespace
