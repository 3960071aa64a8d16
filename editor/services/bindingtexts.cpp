#include "editor/services/bindingtexts.h"

#include <QCoreApplication>

namespace {

// The binding's messages as it writes them, so that lupdate puts them into the catalogue. The
// dispatch error names the one ProgID the editor binds.
[[maybe_unused]] const char* const kBindingTexts[] = {
    QT_TRANSLATE_NOOP("CPlaquet", "You must enter a name!"),
    QT_TRANSLATE_NOOP("CPlaquet",
                      "The name of widget is not valid.It accept only alphanumeric "
                      "characters.\nYou have entered an invalid character, such as '-', '_', "
                      "':', ';', '#', (), [], or ?, in the name.\n"),
    QT_TRANSLATE_NOOP("CPlaquet",
                      "The template name of widget is not valid.It accept only alphanumeric "
                      "characters.\nYou have entered an invalid character, such as '-', '_', "
                      "':', ';', '#', (), [], or ?, in the name.\n"),
    QT_TRANSLATE_NOOP("CPlaquet", "Create Dispatch of the PlaquetServer.Zephra Error!"),
};

} // namespace

QString BindingText(std::string_view english) {
    const QByteArray source(english.data(), static_cast<qsizetype>(english.size()));
    return QCoreApplication::translate("CPlaquet", source.constData());
}
