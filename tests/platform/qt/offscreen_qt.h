#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace drovane {

// Before the QApplication of a window test: Qt's offscreen platform, so no
// display is needed, and a runtime directory, without which Qt warns on
// standard error (which death tests read).
inline void useOffscreenQt() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeDir;
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
}

} // namespace drovane
