// lumoret-bench-window: the peer of `lumoret-bench startup`, run by lumoret-bench as "startup-minimal": the
// smallest Qt Quick Controls window in the application's style and size, linked with Qt Quick alone, up to
// its first frame.
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char **argv)
{
    if (!Bench::privateHome.setUp())
        return 1;
    if (argc != 2)
        return Bench::usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1100
    height: 720
    visible: true
    title: "Lumoret"
    header: ToolBar { Label { text: "Library"; anchors.centerIn: parent } }
    Label { anchors.centerIn: parent; text: "No quizzes yet" }
}
)");
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    Bench::exitOnFirstFrame(window);
    return app.exec();
}
