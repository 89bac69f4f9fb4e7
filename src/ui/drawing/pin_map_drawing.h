// Draws the pin map (core/modules/pin_map.h) with QPainter: the package seen
// from above with its pin-1 mark and pin numbers, each pin's label coloured
// by the module that holds it, a legend, and the conflicts in red under the
// drawing. The pin map page paints it on screen and the project gets the
// same drawing as SVG.
//
// The geometry is laid out in drawing units from character counts, not from
// font metrics, so the SVG a project gets is the same on every machine.
#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <vector>

#include "core/modules/pin_map.h"

class QPainter;

namespace trelvo {

struct PinMapGeometry {
    QSizeF size;                 // the whole drawing, in drawing units
    std::vector<QRectF> pinRects;  // per pin of the map: its lead and label, for hit tests
};

// Where everything goes.
PinMapGeometry LayOutPinMap(const PinMap& map);

// Paints `map` into `target` (device coordinates), scaled to fit and
// centred; `geometry` from LayOutPinMap(map).
void PaintPinMap(QPainter& painter, const PinMap& map, const PinMapGeometry& geometry, const QRectF& target);

// The transform PaintPinMap uses: drawing units to target coordinates.
struct PinMapScale {
    double factor = 1;
    QPointF origin;
};
PinMapScale ScaleFor(const PinMapGeometry& geometry, const QRectF& target);

// The colour of an owner: the pin's lead and label background.
QColor OwnerColour(const std::string& owner);

// The map as an SVG document (UTF-8), painted by PaintPinMap through
// QSvgGenerator. Needs a QGuiApplication (for fonts).
std::string PinMapSvg(const PinMap& map, const QString& title);

// The drawing a project gets: the map of `settings` in the device's first
// package, as SVG (a PinDrawing for the project writer).
std::string ProjectPinMapSvg(const WizardSettings& settings);

}  // namespace trelvo
