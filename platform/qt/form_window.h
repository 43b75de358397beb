#pragma once

#include "picture_surface.h"

#include <QWidget>

namespace drovane {

class WindowEvents;

// The main window: fixed size, a caption and a title bar without buttons,
// the picture surface along the top of its client area. The client area is
// 253 x 282 at a device pixel ratio of 1 and holds as many frame pixels at any other.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    // Who draws the title bar: the window system, or the window itself above
    // its client area where the window system draws none (DrawnTitleBar).
    enum class TitleBar { FromWindowSystem, Drawn };

    static constexpr int kClientWidth = PictureSurface::kWidth; // the picture spans it
    static constexpr int kClientHeight = 282;
    static inline const char* const kCaption = "Drovane  SpaceBar+-/*mouse,. ESC";

    FormWindow(WindowEvents& events, TitleBar titleBar);

    PictureSurface& picture1() { return *picture1_; }

    // Shows the window and asks for it to become active.
    void showAndActivate();
    // True while the window cannot be seen, as the window system tells Qt:
    // minimised, on another workspace, or otherwise not exposed.
    bool outOfSight() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToScreenDensity();
    void startOnceActiveAndExposed();

    WindowEvents& events_;
    PictureSurface* picture1_;
    QWidget* titleBar_ = nullptr; // drawn by the window itself, or none
    bool activated_ = false;
    bool started_ = false;
};

} // namespace drovane
