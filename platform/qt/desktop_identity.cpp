#include "desktop_identity.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

namespace drovane {

namespace {

// Where the icon's PNG sizes sit in the compiled-in resources.
constexpr auto kIconResources = ":/drovane/icons";

} // namespace

void applyDesktopIdentity() {
    // Qt's xcb platform takes the window class from the application name.
    QCoreApplication::setApplicationName(QStringLiteral(DROVANE_APPLICATION_ID));
    QGuiApplication::setDesktopFileName(QStringLiteral(DROVANE_APPLICATION_ID));

    QIcon icon;
    QDirIterator sizes(kIconResources, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    QApplication::setWindowIcon(icon);
}

} // namespace drovane
