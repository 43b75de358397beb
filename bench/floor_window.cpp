// The toolkit's floor for the start-up benchmark: a bare Qt Widgets window of
// the program's size and caption that paints one frame read from a file, and
// ends on Escape. Whatever the program costs beyond this is its own.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class FloorWindow : public QWidget {
public:
    explicit FloorWindow(QImage frame)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), frame_(std::move(frame)) {
        setWindowTitle("Drovane  SpaceBar+-/*mouse,. ESC");
        setFixedSize(253, 282);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            QApplication::quit();
    }

private:
    QImage frame_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_window FRAME.bmp\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QImage frame(QString::fromLocal8Bit(argv[1]));
    if (frame.isNull()) {
        std::fprintf(stderr, "floor_window: cannot read the frame %s\n", argv[1]);
        return 1;
    }
    FloorWindow window(frame);
    window.show();
    return QApplication::exec();
}
