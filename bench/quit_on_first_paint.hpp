// Ends the application once the watched window has been painted for the
// first time: the end of start-up, as a user sees it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class QuitOnFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
  }
};
