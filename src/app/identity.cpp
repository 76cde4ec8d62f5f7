#include "app/identity.hpp"

#include <QApplication>

#include "version.hpp"

namespace brenvik {

void SetApplicationIdentity() {
  QApplication::setOrganizationName(QStringLiteral("Brenvik"));
  QApplication::setApplicationName(QStringLiteral("Brenvik"));
  QApplication::setApplicationVersion(QString::fromLatin1(Version));
  QApplication::setDesktopFileName(QStringLiteral("org.example.brenvik.Brenvik"));
}

}  // namespace brenvik
