#include "ui/pages/pin_map_page.h"

#include <QAccessible>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>

#include "core/model/settings.h"
#include "core/modules/module_list.h"
#include "core/modules/settings_warnings.h"

namespace trelvo {

namespace {

DialogSpec Dialog190() {
    return {190, "Micro::Pin Map", 332, 225, {
        {CPinMapPage::kPackageLabel, ControlKind::Label, "Package:", "", 7, 9, 40, 9},
        {CPinMapPage::kPackage, ControlKind::DropDownList, "",
         "The package to draw. The pin numbers differ from package to package; the port pins and their functions "
         "do not.",
         48, 7, 120, 60},
        {CPinMapPage::kPackageNote, ControlKind::Label, "", "", 7, 23, 318, 18},
        {CPinMapPage::kPinDetails, ControlKind::Label, "", "", 7, 205, 318, 16},
    }};
}

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CPinMapView::CPinMapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pinMapView"));
    setAccessibleName(QStringLiteral("Pin map"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void CPinMapView::SetMap(PinMap newMap) {
    map = std::move(newMap);
    geometry = LayOutPinMap(map);
    const int count = static_cast<int>(map.pins.size());
    if (current >= count) current = count - 1;
    update();
    emit CurrentPinChanged(current);
}

void CPinMapView::SetCurrentPin(int index) {
    const int count = static_cast<int>(map.pins.size());
    const int chosen = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (chosen == current) return;
    current = chosen;
    update();
    emit CurrentPinChanged(current);
}

int CPinMapView::PinAt(const QPointF& point) const {
    const PinMapScale scale = ScaleFor(geometry, QRectF(rect()));
    if (scale.factor <= 0) return -1;
    const QPointF at = (point - scale.origin) / scale.factor;
    for (std::size_t i = 0; i < geometry.pinRects.size(); ++i)
        if (geometry.pinRects[i].contains(at)) return static_cast<int>(i);
    return -1;
}

QString CPinMapView::PinToolTip(int index) const {
    if (index < 0 || index >= static_cast<int>(map.pins.size())) return {};
    const PinMapPin& pin = map.pins[static_cast<std::size_t>(index)];
    QString tip = QStringLiteral("Pin %1: %2").arg(pin.number).arg(Text(pin.label));
    for (const std::string& holder : pin.holders) tip += QStringLiteral("\nHeld by ") + Text(holder);
    tip += QStringLiteral("\nFunctions: ") + Text(pin.alternatives);
    return tip;
}

QString CPinMapView::PinDetails(int index) const {
    if (index < 0 || index >= static_cast<int>(map.pins.size())) return {};
    const PinMapPin& pin = map.pins[static_cast<std::size_t>(index)];
    QString text = QStringLiteral("Pin %1: %2").arg(pin.number).arg(Text(pin.label));
    for (std::size_t i = 0; i < pin.holders.size(); ++i)
        text += (i == 0 ? QStringLiteral(", held by ") : QStringLiteral(" and by ")) + Text(pin.holders[i]);
    return text + QStringLiteral("; functions: ") + Text(pin.alternatives);
}

void CPinMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintPinMap(painter, map, geometry, QRectF(rect()));
    if (current < 0 || current >= static_cast<int>(geometry.pinRects.size())) return;
    // the pin chosen: framed, solid while the drawing has the focus
    const PinMapScale scale = ScaleFor(geometry, QRectF(rect()));
    const QRectF pin = geometry.pinRects[static_cast<std::size_t>(current)];
    const QRectF frame(scale.origin + pin.topLeft() * scale.factor, pin.size() * scale.factor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x10, 0x4E, 0xB0), 2, hasFocus() ? Qt::SolidLine : Qt::DashLine));
    painter.drawRoundedRect(frame.adjusted(-2, -2, 2, 2), 3, 3);
}

bool CPinMapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int pin = PinAt(help->pos());
        if (pin >= 0) QToolTip::showText(help->globalPos(), PinToolTip(pin), this);
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CPinMapView::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(map.pins.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right: SetCurrentPin(current < 0 ? 0 : current + 1); break;
    case Qt::Key_Up:
    case Qt::Key_Left: SetCurrentPin(current < 0 ? 0 : current - 1); break;
    case Qt::Key_Home: SetCurrentPin(0); break;
    case Qt::Key_End: SetCurrentPin(last); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CPinMapView::mousePressEvent(QMouseEvent* event) {
    const int pin = PinAt(event->position());
    if (pin >= 0) SetCurrentPin(pin);
    QWidget::mousePressEvent(event);
}

void CPinMapView::focusInEvent(QFocusEvent* event) {
    // the first pin two modules claim, else pin 1
    if (current < 0) {
        int first = 0;
        for (int i = static_cast<int>(map.pins.size()) - 1; i >= 0; --i)
            if (map.pins[static_cast<std::size_t>(i)].owner == pin_owner::kConflict) first = i;
        SetCurrentPin(first);
    }
    update();
    QWidget::focusInEvent(event);
}

void CPinMapView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

CPinMapPage::CPinMapPage(QWidget* parent) : CPropertyPage(Dialog190(), parent) {}

void CPinMapPage::OnCreate() {
    Label(kPackageNote)->setWordWrap(true);
    Label(kPackageNote)->hide();
    Label(kPinDetails)->setWordWrap(true);
    view = new CPinMapView(this);
    view->show();
    setTabOrder(Combo(kPackage), view);  // the sheet chains it after the controls too
    PlaceView();
    connect(Combo(kPackage), &QComboBox::activated, this, &CPinMapPage::PackageChosen);
    connect(view, &CPinMapView::CurrentPinChanged, this, &CPinMapPage::ShowPinDetails);
}

void CPinMapPage::OnActivate(int) { Rebuild(); }

void CPinMapPage::Rebuild() {
    PinMap map = BuildPinMap(Settings());
    QComboBox* combo = Combo(kPackage);
    {
        const QSignalBlocker block(combo);
        combo->clear();
        const DeviceFacts device = FactsFor(Settings());
        for (const PackageLayout& layout : DevicePackages(device))
            combo->addItem(Text(layout.title + " (" + layout.code + ")"), Text(layout.code));
        combo->setCurrentIndex(combo->findData(Text(map.package.code)));
    }
    combo->setEnabled(combo->count() > 1);
    std::string note;
    for (const SettingsNotice& notice : PageWarnings(SettingsWarnings(Settings()), page_caption::kPinMap))
        note += (note.empty() ? "" : " ") + notice.text;
    QLabel* label = Label(kPackageNote);
    label->setText(Text(note));
    label->setAccessibleName(Text(note));
    label->setVisible(!note.empty());
    view->SetMap(std::move(map));
    ShowPinDetails();
    PlaceView();
}

void CPinMapPage::ShowPinDetails() {
    QLabel* label = Label(kPinDetails);
    const int pin = view->CurrentPin();
    QString text;
    if (pin >= 0) text = view->PinDetails(pin);
    else if (!view->Map().pins.empty())
        text = QStringLiteral("Tab to the drawing and go from pin to pin with the arrow keys.");
    label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty());
    view->setAccessibleDescription(pin >= 0 ? text : QString());
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    PlaceView();
}

void CPinMapPage::PackageChosen(int index) {
    // kept in the settings: the project's drawing and report show it too
    Settings().pageValues.pinMapPackage =
        Truncated(Combo(kPackage)->itemData(index).toString().toStdString(), kPackageCodeMax);
    Rebuild();
}

void CPinMapPage::PlaceView() {
    if (!view) return;
    const QWidget* note = Label(kPackageNote);
    const QWidget* above = note->isVisibleTo(this) ? note : Combo(kPackage);
    const int top = above->geometry().bottom() + 6;
    // the details take the lines their text needs at the page's width
    QLabel* details = Label(kPinDetails);
    int bottom = height() - 6;
    if (details->isVisibleTo(this)) {
        const int lineWidth = width() - 12;
        const int lines = std::max(details->heightForWidth(lineWidth), details->fontMetrics().height());
        details->setGeometry(6, bottom - lines, lineWidth, lines);
        bottom = details->geometry().top() - 4;
    }
    view->setGeometry(6, top, width() - 12, bottom - top);
}

void CPinMapPage::resizeEvent(QResizeEvent* event) {
    CPropertyPage::resizeEvent(event);
    PlaceView();
}

}  // namespace trelvo
