#include "toolkit_settings.h"

#include <QGuiApplication>

namespace drovane {

void applyToolkitSettings() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    qputenv("QT_XCB_NO_MITSHM", "1");
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

} // namespace drovane
