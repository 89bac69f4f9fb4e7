// The pin map page ("Micro::Pin Map"): the chosen device's package as it
// looks from above, each pin with its port name and what it does in this
// project, coloured by the module that holds it. It is built again from the
// settings each time it is shown, so it follows every other page; hovering
// a pin lists all its functions on the device. The package chosen in its
// list is kept in the settings (pageValues.pinMapPackage): the project's
// pin drawing and report show the same package.
#pragma once

#include <QWidget>

#include <string>

#include "core/modules/pin_map.h"
#include "ui/drawing/pin_map_drawing.h"
#include "ui/shell/property_page.h"

namespace trelvo {

// The drawing, scaled to the widget. It takes the focus (Tab, or a click on
// a pin): the arrow keys then go from pin to pin by number (Down and Right
// to the next, Up and Left to the one before, Home and End to the first and
// the last), the pin chosen framed, and the page tells what it does.
class CPinMapView : public QWidget {
    Q_OBJECT
public:
    explicit CPinMapView(QWidget* parent = nullptr);
    // A new map keeps the pin chosen when the package still has it.
    void SetMap(PinMap map);
    const PinMap& Map() const { return map; }
    // The pin under a point of the widget; -1 for none.
    int PinAt(const QPointF& point) const;
    // The tooltip of pin `index`: its label, holders and every function.
    QString PinToolTip(int index) const;
    // The same in one line, for the line under the drawing.
    QString PinDetails(int index) const;
    // The pin chosen with the keyboard or a click; -1 for none.
    int CurrentPin() const { return current; }
    void SetCurrentPin(int index);

signals:
    void CurrentPinChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    PinMap map;
    PinMapGeometry geometry;
    int current = -1;
};

class CPinMapPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CPinMapPage(QWidget* parent = nullptr);

    enum ControlId : int {
        kPackageLabel = 3190,
        kPackage = 1190,
        kPackageNote = 3191,  // the package the settings named, when the device lacks it
        kPinDetails = 3192,   // under the drawing: the pin chosen in it, or how to choose one
    };

    CPinMapView* View() const { return view; }
    // The package shown: its code ("40P").
    const std::string& PackageCode() const { return view->Map().package.code; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void PackageChosen(int index);
    void ShowPinDetails();
    void PlaceView();
    CPinMapView* view = nullptr;
};

}  // namespace trelvo
