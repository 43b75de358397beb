#pragma once

#include <QWidget>

namespace drovane {

// A title bar the window draws itself: the caption and nothing else. Used
// where the window system leaves the title bar to the program (a Wayland
// compositor without server-side decorations), since Qt's own stand-in
// there draws minimise, maximise and close buttons whatever the window asks
// for, and its maximise ends a fixed-size window with a protocol error.
// Dragging it moves the window.
class DrawnTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 24;

    explicit DrawnTitleBar(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace drovane
