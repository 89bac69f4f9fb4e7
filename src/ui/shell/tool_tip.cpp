#include "ui/shell/tool_tip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>

namespace trelvo {

CToolTip::CToolTip(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("pageToolTip"));
    setMargin(kMargin);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setWordWrap(true);
    setMaximumWidth(420);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background());
    pal.setColor(QPalette::WindowText, TextColour());
    setPalette(pal);
    popDown.setSingleShot(true);
    popDown.setInterval(kPopDownMs);
    connect(&popDown, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void CToolTip::Attach(QWidget* control) { control->installEventFilter(this); }

void CToolTip::ShowFor(QWidget* control, const QPoint& globalPos) {
    const QString text = control->toolTip();
    if (text.isEmpty()) {
        hide();
        return;
    }
    setText(text);
    // One line when it fits, else lines of the widest tooltip width.
    const int frame = 2 * (frameWidth() + margin());
    const int tipWidth = qMin(fontMetrics().horizontalAdvance(text) + frame + 2, maximumWidth());
    resize(tipWidth, hasHeightForWidth() ? heightForWidth(tipWidth) : sizeHint().height());
    QPoint pos = globalPos + QPoint(2, 20);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        if (pos.x() + width() > area.right()) pos.setX(area.right() - width());
        if (pos.y() + height() > area.bottom()) pos.setY(globalPos.y() - height() - 4);
    }
    move(pos);
    shownFor = control;
    show();
    raise();
    popDown.start();
}

bool CToolTip::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ToolTip:
        if (control && !control->toolTip().isEmpty()) {
            ShowFor(control, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Hide:
    case QEvent::Wheel:
        if (control == shownFor) {
            hide();
            popDown.stop();
            shownFor = nullptr;
        }
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace trelvo
