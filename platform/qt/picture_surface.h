#pragma once

#include "picture_expander.h"

#include <QWidget>

namespace drovane {

class QtPicture;
class WindowEvents;

// The display surface: shows the picture last given to it at its top-left,
// each frame pixel a square block of whole device pixels (one at a device
// pixel ratio of 1), holds the keyboard focus and reports typed characters,
// clicks, double-clicks and pointer movement in its user scale.
class PictureSurface : public QWidget {
    Q_OBJECT

public:
    // The interior in frame pixels, as wide as the main window's client area;
    // on the screen each is WholePixelScale::of (the device pixel ratio)
    // device pixels wide and high.
    static constexpr int kWidth = 253;
    static constexpr int kHeight = 768;

    PictureSurface(WindowEvents& events, QWidget* parent);

    // Shares the picture; it is on the screen before this returns.
    void setPicture(const QtPicture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int wholeScale() const;
    // The logical area that covers `framePixels` on the screen.
    QRect logicalRect(const QRect& framePixels) const;

    WindowEvents& events_;
    const QtPicture* picture_ = nullptr;
    PictureExpander expander_;
    bool clickPressed_ = false; // the primary button went down here and a click may follow
};

} // namespace drovane
