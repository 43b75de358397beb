#include "drawn_title_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace drovane {
namespace {

constexpr int kTextMargin = 8;

} // namespace

DrawnTitleBar::DrawnTitleBar(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture keeps the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void DrawnTitleBar::paintEvent(QPaintEvent* /*event*/) {
    // Qt repaints this when the window's activation changes the palette in use.
    QPainter painter(this);
    const QPalette::ColorGroup group = window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, QPalette::Button));
    painter.setPen(palette().color(group, QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);

    // The caption lists the keys from its start: if it must be cut, cut its end.
    const QRect textArea = rect().adjusted(kTextMargin, 0, -kTextMargin, -1);
    const QString caption = fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, textArea.width());
    painter.setPen(palette().color(group, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void DrawnTitleBar::mousePressEvent(QMouseEvent* event) {
    // The window system moves the window; the window itself never changes size or state.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void DrawnTitleBar::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    // A title bar's double-click usually maximises; this window keeps its size.
}

} // namespace drovane
