#include "app/identity.hpp"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "version.hpp"

namespace brenvik {
namespace {

// An icon of image files that reads them when first asked for an image or
// its sizes, and then answers as QIcon's own icon of those files does.
// QIcon::addFile reads each whole image at once (Qt 6.4 does so even when
// given the size), and the two were a tenth of the start-up's work on
// Qt's offscreen platform, which never asks for a window icon; an X server
// asks for every size when a window is given the icon, and gets them then.
class IconOnDemand final : public QIconEngine {
 public:
  explicit IconOnDemand(QStringList files) : files_(std::move(files)) {}
  QIconEngine* clone() const override { return new IconOnDemand(*this); }
  // Sizes here are in device pixels, as QIcon asks its engine.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Read().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Read().availableSizes(mode, state);
  }
  bool isNull() override { return files_.isEmpty(); }
  // As Qt's engine of image files paints: the image of the rectangle's size
  // in the device's pixels, drawn over the whole rectangle.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }

 private:
  const QIcon& Read() {
    if (icon_.isNull())
      for (const QString& file : files_) icon_.addFile(file);
    return icon_;
  }
  QStringList files_;
  QIcon icon_;
};

// Sets the application icon after the first paint of the window it watches,
// or after a second at the latest, then deletes itself.
class IconAfterFirstPaint final : public QObject {
 public:
  explicit IconAfterFirstPaint(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
    QTimer::singleShot(1000, this, &IconAfterFirstPaint::SetIcon);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Queued: the icon after the painted window has reached the screen.
    if (event->type() == QEvent::Paint)
      QMetaObject::invokeMethod(this, &IconAfterFirstPaint::SetIcon, Qt::QueuedConnection);
    return false;
  }

 private:
  void SetIcon() {
    if (set_) return;
    set_ = true;
    SetApplicationIcon();
    deleteLater();
  }
  bool set_ = false;
};

}  // namespace

void SetApplicationIdentity() {
  QApplication::setOrganizationName(QStringLiteral("Brenvik"));
  QApplication::setApplicationName(QStringLiteral("Brenvik"));
  QApplication::setApplicationVersion(QString::fromLatin1(Version));
  QApplication::setDesktopFileName(QStringLiteral("org.example.brenvik.Brenvik"));
}

void SetApplicationIcon() {
  QApplication::setWindowIcon(
      QIcon(new IconOnDemand({QStringLiteral(":/icons/brenvik-48.png"), QStringLiteral(":/icons/brenvik-256.png")})));
}

void SetApplicationIconAfterFirstPaint(QWidget& window) { new IconAfterFirstPaint(window); }

}  // namespace brenvik
