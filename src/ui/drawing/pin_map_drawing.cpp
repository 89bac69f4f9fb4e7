#include "ui/drawing/pin_map_drawing.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <set>

namespace trelvo {

namespace {

// Drawing units.
constexpr double kMargin = 16;
constexpr double kTitle = 30;
constexpr double kPitch = 22;
constexpr double kLead = 18;
constexpr double kLeadThickness = 10;
constexpr double kBody = 110;
constexpr double kGap = 6;
constexpr double kFontSize = 12;
constexpr double kCharWidth = 0.6 * kFontSize;  // a monospace advance
constexpr double kLabelHeight = 17;
constexpr double kLine = 18;

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

double TextWidth(const QString& text) { return text.size() * kCharWidth; }

// A label's background: its holder's colour, well toward white, so that pale
// and dark colours alike keep the text readable and still tell the holder.
QColor LabelFill(const QColor& colour) {
    constexpr double kShare = 0.35;
    const auto mix = [](int c) { return static_cast<int>(std::lround(c * kShare + 255 * (1 - kShare))); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

QFont DrawingFont(bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(static_cast<int>(kFontSize));
    font.setBold(bold);
    return font;
}

QString Title(const PinMap& map) {
    QString title = QStringLiteral("PIC") + Text(map.device);
    if (!map.package.title.empty()) title += QStringLiteral(" \u00B7 ") + Text(map.package.title);
    return title;
}

// The owners the map uses, for the legend, in the order of the enumeration.
std::vector<PinOwner> OwnersInUse(const PinMap& map) {
    std::set<PinOwner> used;
    for (const PinMapPin& pin : map.pins) used.insert(pin.owner);
    return {used.begin(), used.end()};
}

double LegendEntryWidth(PinOwner owner) { return 16 + TextWidth(QString::fromLatin1(OwnerName(owner))) + 14; }

struct Frame {
    double labelWidth = 0;
    double bodyLeft = 0;
    double bodyTop = 0;
    double bodyHeight = 0;
    double legendTop = 0;
    int legendRows = 0;
    double width = 0;
};

Frame FrameOf(const PinMap& map) {
    Frame f;
    std::size_t longest = 0;
    for (const PinMapPin& pin : map.pins) longest = std::max<std::size_t>(longest, Text(pin.label).size());
    f.labelWidth = static_cast<double>(longest) * kCharWidth + 10;
    f.bodyLeft = kMargin + f.labelWidth + kGap + kLead;
    f.bodyTop = kMargin + kTitle;
    const int half = map.package.PinCount() / 2;
    f.bodyHeight = half * kPitch + 12;
    f.width = std::max(2 * f.bodyLeft + kBody, 2 * kMargin + TextWidth(Title(map)));
    f.legendTop = f.bodyTop + f.bodyHeight + 20;
    double x = kMargin;
    f.legendRows = map.pins.empty() ? 0 : 1;
    for (PinOwner owner : OwnersInUse(map)) {
        const double w = LegendEntryWidth(owner);
        if (x + w > f.width - kMargin && x > kMargin) {
            ++f.legendRows;
            x = kMargin;
        }
        x += w;
    }
    for (const std::string& line : map.conflicts)
        f.width = std::max(f.width, 2 * kMargin + TextWidth(Text("Conflict: " + line)));
    return f;
}

// The lead and label of pin i (0-based number - 1) of a dual package.
struct PinPlace {
    bool left = true;
    double y = 0;  // centre line
};

PinPlace PlaceOf(const PinMap& map, const Frame& f, int index) {
    const int n = map.package.PinCount();
    const int half = n / 2;
    PinPlace place;
    place.left = index < half;
    const int row = place.left ? index : n - 1 - index;
    place.y = f.bodyTop + 6 + row * kPitch + kPitch / 2;
    return place;
}

QRectF LabelRect(const Frame& f, const PinPlace& place, const QString& label) {
    const double w = TextWidth(label) + 10;
    const double x = place.left ? f.bodyLeft - kLead - kGap - w : f.bodyLeft + kBody + kLead + kGap;
    return {x, place.y - kLabelHeight / 2, w, kLabelHeight};
}

QRectF LeadRect(const Frame& f, const PinPlace& place) {
    const double x = place.left ? f.bodyLeft - kLead : f.bodyLeft + kBody;
    return {x, place.y - kLeadThickness / 2, kLead, kLeadThickness};
}

}  // namespace

QColor OwnerColour(PinOwner owner) {
    switch (owner) {
    case PinOwner::None: return QColor(0xB0, 0xB6, 0xBC);
    case PinOwner::Supply: return QColor(0x4D, 0x56, 0x5E);
    case PinOwner::Reset: return QColor(0x8E, 0x5B, 0xA8);
    case PinOwner::Oscillator: return QColor(0xC9, 0x9A, 0x06);
    case PinOwner::Programming: return QColor(0x7F, 0x8C, 0x8D);
    case PinOwner::Converter: return QColor(0x2E, 0xA0, 0x5A);
    case PinOwner::Timer0: return QColor(0x34, 0x8F, 0xD4);
    case PinOwner::Timer1: return QColor(0x17, 0xA5, 0x89);
    case PinOwner::Interrupt: return QColor(0xD9, 0x7A, 0x1E);
    case PinOwner::Rs232: return QColor(0xE0, 0x6C, 0x9F);
    case PinOwner::Ccp1: return QColor(0x2B, 0x4F, 0xB0);
    case PinOwner::Ccp2: return QColor(0x6A, 0x4F, 0xC8);
    case PinOwner::I2c: return QColor(0x99, 0x6B, 0x3D);
    case PinOwner::Conflict: return QColor(0xD6, 0x20, 0x20);
    }
    return Qt::gray;
}

PinMapGeometry LayOutPinMap(const PinMap& map) {
    PinMapGeometry g;
    if (map.pins.empty()) {
        g.size = QSizeF(std::ceil(2 * kMargin + TextWidth(Title(map)) + 40 * kCharWidth),
                        std::ceil(2 * kMargin + kTitle + kLine));
        return g;
    }
    const Frame f = FrameOf(map);
    for (int i = 0; i < static_cast<int>(map.pins.size()); ++i) {
        const PinPlace place = PlaceOf(map, f, i);
        g.pinRects.push_back(LabelRect(f, place, Text(map.pins[i].label)).united(LeadRect(f, place)));
    }
    const double height = f.legendTop + f.legendRows * kLine + static_cast<double>(map.conflicts.size()) * kLine +
                          (map.conflicts.empty() ? 0 : 6) + kMargin;
    // whole units, so that the SVG's size and view box are the drawing's own
    g.size = QSizeF(std::ceil(f.width), std::ceil(height));
    return g;
}

PinMapScale ScaleFor(const PinMapGeometry& geometry, const QRectF& target) {
    PinMapScale scale;
    if (geometry.size.isEmpty()) return scale;
    scale.factor = std::min(target.width() / geometry.size.width(), target.height() / geometry.size.height());
    scale.origin = QPointF(target.center().x() - geometry.size.width() * scale.factor / 2,
                           target.center().y() - geometry.size.height() * scale.factor / 2);
    return scale;
}

void PaintPinMap(QPainter& painter, const PinMap& map, const PinMapGeometry& geometry, const QRectF& target) {
    const PinMapScale scale = ScaleFor(geometry, target);
    painter.save();
    painter.setFont(DrawingFont());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(scale.origin);
    painter.scale(scale.factor, scale.factor);
    painter.fillRect(QRectF(QPointF(0, 0), geometry.size), Qt::white);

    painter.setFont(DrawingFont(true));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QPointF(kMargin, kMargin + 14), Title(map));
    painter.setFont(DrawingFont());
    if (map.pins.empty()) {
        painter.drawText(QPointF(kMargin, kMargin + kTitle + 12),
                         QStringLiteral("The device table holds no pin numbers of the ") + Text(map.device) +
                             QStringLiteral("."));
        painter.restore();
        return;
    }
    const Frame f = FrameOf(map);

    // The body, with the notch and the dot that mark pin 1.
    const QRectF body(f.bodyLeft, f.bodyTop, kBody, f.bodyHeight);
    painter.setPen(QPen(QColor(0x1B, 0x26, 0x31), 1.5));
    painter.setBrush(QColor(0x2C, 0x3E, 0x50));
    painter.drawRoundedRect(body, 4, 4);
    painter.setBrush(Qt::white);
    painter.drawPie(QRectF(body.center().x() - 10, body.top() - 10, 20, 20), 180 * 16, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(body.left() + 24, body.top() + 10, 6, 6));

    for (int i = 0; i < static_cast<int>(map.pins.size()); ++i) {
        const PinMapPin& pin = map.pins[i];
        const PinPlace place = PlaceOf(map, f, i);
        const QColor colour = OwnerColour(pin.owner);
        // lead
        painter.setPen(QPen(colour.darker(140), 1));
        painter.setBrush(colour);
        painter.drawRect(LeadRect(f, place));
        // number, inside the body by its lead
        painter.setPen(Qt::white);
        const QString number = QString::number(pin.number);
        const double nx = place.left ? body.left() + 5 : body.right() - 5 - TextWidth(number);
        painter.drawText(QPointF(nx, place.y + 4), number);
        // label
        const QString label = Text(pin.label);
        const QRectF box = LabelRect(f, place, label);
        const bool conflict = pin.owner == PinOwner::Conflict;
        painter.setPen(QPen(conflict ? colour : colour.darker(120), conflict ? 2 : 1));
        painter.setBrush(pin.owner == PinOwner::None ? QColor(Qt::white) : LabelFill(colour));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(conflict ? colour.darker(130) : QColor(0x20, 0x20, 0x20));
        painter.drawText(QPointF(box.left() + 5, place.y + 4), label);
    }

    // Legend: one swatch per owner in use.
    double x = kMargin;
    double y = f.legendTop;
    for (PinOwner owner : OwnersInUse(map)) {
        const double w = LegendEntryWidth(owner);
        if (x + w > f.width - kMargin && x > kMargin) {
            x = kMargin;
            y += kLine;
        }
        const QColor colour = OwnerColour(owner);
        painter.setPen(QPen(colour.darker(140), 1));
        painter.setBrush(colour);
        painter.drawRect(QRectF(x, y - 5, 10, 10));
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(QPointF(x + 16, y + 4), QString::fromLatin1(OwnerName(owner)));
        x += w;
    }

    // The pins two modules claim, with both holders.
    y = f.legendTop + f.legendRows * kLine + 6;
    painter.setPen(OwnerColour(PinOwner::Conflict));
    for (const std::string& line : map.conflicts) {
        painter.drawText(QPointF(kMargin, y + 4), Text("Conflict: " + line));
        y += kLine;
    }
    painter.restore();
}

std::string PinMapSvg(const PinMap& map, const QString& title) {
    const PinMapGeometry geometry = LayOutPinMap(map);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size = geometry.size.toSize();
    generator.setSize(size);
    generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
    generator.setResolution(96);
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Pin map of the ") + Text(map.device) +
                             QStringLiteral(", written by Trelvo Wizard"));
    {
        QPainter painter(&generator);
        painter.setFont(DrawingFont());  // not the application's: the same on every machine
        PaintPinMap(painter, map, geometry, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return buffer.data().toStdString();
}

std::string ProjectPinMapSvg(const WizardSettings& settings) {
    const PinMap map = BuildPinMap(settings);
    return PinMapSvg(map, Text(settings.projectName) + QStringLiteral(": pin map"));
}

}  // namespace trelvo
