// The tooltip every page owns: margins of 5, background RGB(228, 233, 255),
// text RGB(89, 79, 191), shown for up to 20000 ms. It watches the controls
// attached to it and shows a control's toolTip() while the mouse rests on it.
#pragma once

#include <QColor>
#include <QLabel>
#include <QTimer>

namespace trelvo {

class CToolTip : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMargin = 5;
    static constexpr int kPopDownMs = 20000;
    static QColor Background() { return QColor(228, 233, 255); }
    static QColor TextColour() { return QColor(89, 79, 191); }

    explicit CToolTip(QWidget* owner);

    // Shows the tooltip of `control` (its toolTip()) instead of Qt's own.
    void Attach(QWidget* control);
    void ShowFor(QWidget* control, const QPoint& globalPos);
    QWidget* ShownFor() const { return shownFor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer popDown;
    QWidget* shownFor = nullptr;
};

}  // namespace trelvo
