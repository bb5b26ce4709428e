// The reference for the start-up benchmark: a Qt program that shows one empty
// window and leaves.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(661, 514);
  w.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
