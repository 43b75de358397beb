#include "display_connection.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client-core.h>

namespace drovane {

DisplayConnection::DisplayConnection() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface())
        wayland_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

void DisplayConnection::flush() const {
    // Fails only with a full socket buffer (then Qt sends the rest at its
    // next event pass) or a broken connection (which Qt reports there).
    if (wayland_)
        wl_display_flush(wayland_);
}

} // namespace drovane
