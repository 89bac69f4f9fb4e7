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

// The owners the map uses, for the legend, in the legend's order.
std::vector<std::string> OwnersInUse(const PinMap& map) {
    std::set<std::string> used;
    for (const PinMapPin& pin : map.pins) used.insert(pin.owner);
    std::vector<std::string> owners(used.begin(), used.end());
    std::stable_sort(owners.begin(), owners.end(), [](const std::string& a, const std::string& b) {
        return OwnerLook(a).legendPlace < OwnerLook(b).legendPlace;
    });
    return owners;
}

double LegendEntryWidth(const std::string& owner) { return 16 + TextWidth(QString::fromLatin1(OwnerName(owner))) + 14; }

struct Frame {
    bool quad = false;
    int perSide = 0;      // pins on one side (quad) or one row (dual)
    double corner = 6;    // the body's margin before its first pin and after its last
    double labelWidth = 0;   // the left and right labels' room
    double topHeight = 0;    // a quad package's upright labels' room above and below
    double bottomHeight = 0;
    double bodyLeft = 0;
    double bodyTop = 0;
    double bodyWidth = 0;
    double bodyHeight = 0;
    double legendTop = 0;
    int legendRows = 0;
    double width = 0;
};

// Where the lead of a pin sits: its side of the body and the centre line of
// the lead across that side.
enum class Side { Left, Bottom, Right, Top };

struct PinPlace {
    Side side = Side::Left;
    double at = 0;  // y on the left and right, x on the top and bottom
};

bool Upright(const PinPlace& place) { return place.side == Side::Top || place.side == Side::Bottom; }

// The side of pin `index` (number - 1) and its slot along that side, counted
// top-down on the left and right, left to right on the top and bottom.
struct Slot {
    Side side = Side::Left;
    int fromStart = 0;
};

Slot SlotOf(const PinMap& map, bool quad, int perSide, int index) {
    const int n = map.package.PinCount();
    // counter-clockwise from the top of the left side
    const int first = quad ? map.package.leftTopPin - 1 : 0;
    const int k = ((index - first) % n + n) % n;
    const int side = k / perSide;
    const int slot = k % perSide;
    Slot out;
    if (!quad) out.side = side == 0 ? Side::Left : Side::Right;
    else out.side = side == 0 ? Side::Left : side == 1 ? Side::Bottom : side == 2 ? Side::Right : Side::Top;
    // the right side and the top run backwards
    const bool forwards = quad ? side < 2 : side == 0;
    out.fromStart = forwards ? slot : perSide - 1 - slot;
    return out;
}

Frame FrameOf(const PinMap& map) {
    Frame f;
    f.quad = map.package.shape == PackageShape::Quad;
    const int n = map.package.PinCount();
    f.perSide = f.quad ? n / 4 : n / 2;
    f.corner = f.quad ? 24 : 6;  // room at a quad body's corners for two rows of numbers
    std::size_t level = 0, top = 0, bottom = 0;
    for (int i = 0; i < static_cast<int>(map.pins.size()); ++i) {
        const std::size_t length = static_cast<std::size_t>(Text(map.pins[i].label).size());
        const Side side = f.perSide > 0 ? SlotOf(map, f.quad, f.perSide, i).side : Side::Left;
        std::size_t& longest = side == Side::Top ? top : side == Side::Bottom ? bottom : level;
        longest = std::max(longest, length);
    }
    const auto room = [](std::size_t characters) { return static_cast<double>(characters) * kCharWidth + 10; };
    f.labelWidth = room(level);
    if (f.quad) {
        f.topHeight = room(top) + kGap + kLead;
        f.bottomHeight = room(bottom) + kGap + kLead;
    }
    f.bodyLeft = kMargin + f.labelWidth + kGap + kLead;
    f.bodyTop = kMargin + kTitle + f.topHeight;
    f.bodyHeight = f.perSide * kPitch + 2 * f.corner;
    f.bodyWidth = f.quad ? f.bodyHeight : kBody;
    f.width = std::max(2 * f.bodyLeft + f.bodyWidth, 2 * kMargin + TextWidth(Title(map)));
    f.legendTop = f.bodyTop + f.bodyHeight + f.bottomHeight + 20;
    double x = kMargin;
    f.legendRows = map.pins.empty() ? 0 : 1;
    for (const std::string& owner : OwnersInUse(map)) {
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

PinPlace PlaceOf(const PinMap& map, const Frame& f, int index) {
    const Slot slot = SlotOf(map, f.quad, f.perSide, index);
    PinPlace place;
    place.side = slot.side;
    const double start = Upright(place) ? f.bodyLeft : f.bodyTop;
    place.at = start + f.corner + slot.fromStart * kPitch + kPitch / 2;
    return place;
}

QRectF LabelRect(const Frame& f, const PinPlace& place, const QString& label) {
    const double w = TextWidth(label) + 10;
    switch (place.side) {
    case Side::Left: return {f.bodyLeft - kLead - kGap - w, place.at - kLabelHeight / 2, w, kLabelHeight};
    case Side::Right:
        return {f.bodyLeft + f.bodyWidth + kLead + kGap, place.at - kLabelHeight / 2, w, kLabelHeight};
    case Side::Top: return {place.at - kLabelHeight / 2, f.bodyTop - kLead - kGap - w, kLabelHeight, w};
    case Side::Bottom:
        return {place.at - kLabelHeight / 2, f.bodyTop + f.bodyHeight + kLead + kGap, kLabelHeight, w};
    }
    return {};
}

QRectF LeadRect(const Frame& f, const PinPlace& place) {
    switch (place.side) {
    case Side::Left: return {f.bodyLeft - kLead, place.at - kLeadThickness / 2, kLead, kLeadThickness};
    case Side::Right: return {f.bodyLeft + f.bodyWidth, place.at - kLeadThickness / 2, kLead, kLeadThickness};
    case Side::Top: return {place.at - kLeadThickness / 2, f.bodyTop - kLead, kLeadThickness, kLead};
    case Side::Bottom: return {place.at - kLeadThickness / 2, f.bodyTop + f.bodyHeight, kLeadThickness, kLead};
    }
    return {};
}

// The baseline start of a pin's number, inside the body by its lead.
QPointF NumberAt(const Frame& f, const PinPlace& place, const QString& number) {
    const double w = TextWidth(number);
    switch (place.side) {
    case Side::Left: return {f.bodyLeft + 5, place.at + 4};
    case Side::Right: return {f.bodyLeft + f.bodyWidth - 5 - w, place.at + 4};
    case Side::Top: return {place.at - w / 2, f.bodyTop + 14};
    case Side::Bottom: return {place.at - w / 2, f.bodyTop + f.bodyHeight - 6};
    }
    return {};
}

}  // namespace

QColor OwnerColour(const std::string& owner) { return QColor(static_cast<QRgb>(OwnerLook(owner).rgb)); }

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

    // The body with the mark of pin 1: a notch and a dot on a dual package,
    // a dot by pin 1 and a bevelled corner on a quad one.
    const QRectF body(f.bodyLeft, f.bodyTop, f.bodyWidth, f.bodyHeight);
    painter.setPen(QPen(QColor(0x1B, 0x26, 0x31), 1.5));
    painter.setBrush(QColor(0x2C, 0x3E, 0x50));
    if (!f.quad) {
        painter.drawRoundedRect(body, 4, 4);
        painter.setBrush(Qt::white);
        painter.drawPie(QRectF(body.center().x() - 10, body.top() - 10, 20, 20), 180 * 16, 180 * 16);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(body.left() + 24, body.top() + 10, 6, 6));
    } else {
        const double bevel = 14;
        QPainterPath outline;
        outline.moveTo(body.left() + bevel, body.top());
        outline.lineTo(body.right(), body.top());
        outline.lineTo(body.right(), body.bottom());
        outline.lineTo(body.left(), body.bottom());
        outline.lineTo(body.left(), body.top() + bevel);
        outline.closeSubpath();
        painter.drawPath(outline);
        // the dot sits inward of pin 1, clear of the numbers
        const PinPlace first = PlaceOf(map, f, 0);
        const QRectF lead = LeadRect(f, first);
        QPointF dot = lead.center();
        switch (first.side) {
        case Side::Left: dot = {body.left() + 34, dot.y()}; break;
        case Side::Right: dot = {body.right() - 34, dot.y()}; break;
        case Side::Top: dot = {dot.x(), body.top() + 30}; break;
        case Side::Bottom: dot = {dot.x(), body.bottom() - 30}; break;
        }
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot, 3, 3);
        painter.setPen(Qt::white);
        painter.setFont(DrawingFont(true));
        const QString name = QStringLiteral("PIC") + Text(map.device);
        painter.drawText(QPointF(body.center().x() - TextWidth(name) / 2, body.center().y() + 4), name);
        painter.setFont(DrawingFont());
    }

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
        painter.drawText(NumberAt(f, place, number), number);
        // label
        const QString label = Text(pin.label);
        const QRectF box = LabelRect(f, place, label);
        const bool conflict = pin.owner == pin_owner::kConflict;
        painter.setPen(QPen(conflict ? colour : colour.darker(120), conflict ? 2 : 1));
        painter.setBrush(pin.owner == pin_owner::kNone ? QColor(Qt::white) : LabelFill(colour));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(conflict ? colour.darker(130) : QColor(0x20, 0x20, 0x20));
        if (!Upright(place)) {
            painter.drawText(QPointF(box.left() + 5, place.at + 4), label);
        } else {
            // read from the bottom up, as the labels of a drawn chip's top
            // and bottom rows are
            painter.save();
            painter.translate(place.at + 4, box.bottom() - 5);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), label);
            painter.restore();
        }
    }

    // Legend: one swatch per owner in use.
    double x = kMargin;
    double y = f.legendTop;
    for (const std::string& owner : OwnersInUse(map)) {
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
    painter.setPen(OwnerColour(pin_owner::kConflict));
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
