/*
 * Tests the plain helpers behind the binding: widget and template name checks with their error
 * texts, template file names, preview path normalization, the OLE date of a local time, and the
 * user message texts.
 */
#include "binding/widgetrules.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

// Only ASCII letters and digits pass. An empty name gets kMsgEnterName from both checks, and any
// other bad name gets the widget or template message.
TEST(WidgetRules, NamesAreLettersAndDigitsOnly) {
    struct Case {
        std::string name;
        std::string_view widgetError;
        std::string_view templateError;
    };
    // The last case is built with an explicit length of 3, so the NUL byte stays inside the name
    // instead of ending it.
    const Case cases[] = {
        {"Menu1", {}, {}},
        {"Z", {}, {}},
        {"0123456789abcXYZ", {}, {}},
        {"", kMsgEnterName, kMsgEnterName},
        {"My Menu", kMsgInvalidWidgetName, kMsgInvalidTemplateName},
        {"my_menu", kMsgInvalidWidgetName, kMsgInvalidTemplateName},
        {"my-menu", kMsgInvalidWidgetName, kMsgInvalidTemplateName},
        {"Men\xC3\xBC", kMsgInvalidWidgetName, kMsgInvalidTemplateName}, // "Menü"
        {std::string("a\0b", 3), kMsgInvalidWidgetName, kMsgInvalidTemplateName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // IsValidWidgetName is true exactly when WidgetNameError returns an empty message.
        EXPECT_EQ(IsValidWidgetName(c.name), c.widgetError.empty());
        EXPECT_EQ(WidgetNameError(c.name), c.widgetError);
        EXPECT_EQ(TemplateNameError(c.name), c.templateError);
    }
    EXPECT_EQ(kMsgInvalidWidgetName,
              "The name of widget is not valid.It accept only alphanumeric characters.\nYou have "
              "entered an invalid character, such as '-', '_', ':', ';', '#', (), [], or ?, in "
              "the name.\n");
}

TEST(WidgetRules, TemplateFilesAndPreviewPaths) {
    EXPECT_EQ(TemplateFileName("Menu1", "PlaquetServer.Zephra"), "Menu1_PlaquetServer.Zephra.wgt");

    // Backslashes become slashes, and a trailing slash is added unless the path is empty. For
    // example "C:\\web" becomes "C:/web/", and a URL that already ends in a slash is left as it
    // is.
    const std::pair<std::string, std::string> paths[] = {
        {"", ""},        {"images\\", "images/"}, {"a\\b\\", "a/b/"},
        {"a/b", "a/b/"}, {"C:\\web", "C:/web/"},  {"http://host/x/", "http://host/x/"},
    };
    for (const auto& [given, stored] : paths)
        EXPECT_EQ(NormalizePreviewPath(given), stored) << given;
}

TEST(WidgetRules, SaveStampIsTheLocalTimeAsAnOleDate) {
    // Saves TZ so the real zone can be restored, or TZ unset, at the end. tzset must follow each
    // change for the C library to notice it.
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz == nullptr ? "" : oldTz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // In UTC, 946728000 s divided by 86400 is 10957.5 days, and adding 25569, the value at time 0,
    // gives 36526.5.
    EXPECT_DOUBLE_EQ(LocalTimeToDate(946728000), 36526.5); // 2000-01-01 12:00:00
    EXPECT_DOUBLE_EQ(LocalTimeToDate(0), 25569.0);         // 1970-01-01
    ::setenv("TZ", "UTC-2", 1);                            // two hours east of Greenwich
    ::tzset();
    // In POSIX TZ syntax "UTC-2" puts local time two hours ahead, so the same instant gains 2/24,
    // about 0.0833, of a day.
    EXPECT_DOUBLE_EQ(LocalTimeToDate(946728000), 36526.5 + 2.0 / 24);

    // CurrentLocalDate is bracketed between two time() reads. The upper bound allows one extra
    // second because time() drops the fraction the date may carry.
    const std::time_t before = std::time(nullptr);
    const DATE now = CurrentLocalDate();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, LocalTimeToDate(before));
    EXPECT_LT(now, LocalTimeToDate(after) + 1.0 / 86400);

    if (oldTz == nullptr)
        ::unsetenv("TZ");
    else
        ::setenv("TZ", saved.c_str(), 1);
    ::tzset();
}

TEST(WidgetRules, DocumentMessages) {
    EXPECT_EQ(CreateDispatchErrorMessage("PlaquetServer.Zephra"),
              "Create the dispatch of the PlaquetServer.Zephra Error!");
    EXPECT_EQ(OpenErrorMessage("/w/a.wgt"), "Open /w/a.wgt Error!");
    EXPECT_EQ(SaveErrorMessage("/w/a.wgt"), "Save to /w/a.wgt Error!");
    EXPECT_EQ(NotSavedByMessage(), "This File is not saved by Brimble Zephra!");
}
