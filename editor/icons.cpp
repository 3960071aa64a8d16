#include "editor/icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The icons live in a static library: the linker keeps their data only when it is asked for.
static void InitIconResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace {

QIcon Render(const QString& name, std::initializer_list<int> sizes) {
    InitIconResources();
    QSvgRenderer renderer(QStringLiteral(":/zephra-editor/%1.svg").arg(name));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon AppIcon() {
    return Render(QStringLiteral("app"), {16, 32, 48});
}

QIcon ToolbarIcon(const QString& name) {
    return Render(name, {16, 24, 32});
}
