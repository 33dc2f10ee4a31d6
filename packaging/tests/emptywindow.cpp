// An empty Qt Widgets window: what any Qt program pays to show one.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
