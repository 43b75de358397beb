#include "display_connection.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace drovane {
namespace {

// The compositor's interface for title bars it draws itself.
const char* const kDecorationManager = "zxdg_decoration_manager_v1";

void noteGlobal(void* offered, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
                uint32_t /*version*/) {
    if (std::strcmp(interface, kDecorationManager) == 0)
        *static_cast<bool*>(offered) = true;
}

void ignoreRemovedGlobal(void* /*offered*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// Asks the compositor for its list of interfaces on a queue of its own, so
// that none of the toolkit's events are handled here.
bool offersServerSideDecorations(wl_display* display) {
    static const wl_registry_listener listener{noteGlobal, ignoreRemovedGlobal};
    bool offered = false;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ownDisplay = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!queue || !ownDisplay) {
        if (ownDisplay)
            wl_proxy_wrapper_destroy(ownDisplay);
        if (queue)
            wl_event_queue_destroy(queue);
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ownDisplay), queue);
    wl_registry* registry = wl_display_get_registry(ownDisplay);
    wl_registry_add_listener(registry, &listener, &offered);
    // A broken connection shows up here as a failed round trip; Qt reports
    // it at its next event pass.
    if (wl_display_roundtrip_queue(display, queue) < 0)
        offered = false;
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ownDisplay);
    wl_event_queue_destroy(queue);
    return offered;
}

} // namespace

DisplayConnection::DisplayConnection() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface())
        wayland_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    drawsTitleBars_ = wayland_ && offersServerSideDecorations(wayland_);
}

void DisplayConnection::flush() const {
    // Fails only with a full socket buffer (then Qt sends the rest at its
    // next event pass) or a broken connection (which Qt reports there).
    if (wayland_)
        wl_display_flush(wayland_);
}

} // namespace drovane
