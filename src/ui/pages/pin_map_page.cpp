#include "ui/pages/pin_map_page.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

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
    }};
}

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CPinMapView::CPinMapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pinMapView"));
    setAccessibleName(QStringLiteral("Pin map"));
    setMouseTracking(true);
    setMinimumSize(200, 150);
}

void CPinMapView::SetMap(PinMap newMap) {
    map = std::move(newMap);
    geometry = LayOutPinMap(map);
    update();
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

void CPinMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintPinMap(painter, map, geometry, QRectF(rect()));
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

CPinMapPage::CPinMapPage(QWidget* parent) : CPropertyPage(Dialog190(), parent) {}

void CPinMapPage::OnCreate() {
    Label(kPackageNote)->setWordWrap(true);
    Label(kPackageNote)->hide();
    view = new CPinMapView(this);
    view->show();
    PlaceView();
    connect(Combo(kPackage), &QComboBox::activated, this, &CPinMapPage::PackageChosen);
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
    view->setGeometry(6, top, width() - 12, height() - top - 6);
}

void CPinMapPage::resizeEvent(QResizeEvent* event) {
    CPropertyPage::resizeEvent(event);
    PlaceView();
}

}  // namespace trelvo
