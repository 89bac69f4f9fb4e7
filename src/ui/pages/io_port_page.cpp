#include "ui/pages/io_port_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "core/model/settings.h"
#include "core/device/device_facts.h"
#include "core/modules/port_locks.h"

namespace trelvo {

namespace {

// Layout in dialog units: two groups of one row each, then the port's own
// controls. The bits stand centred in their group, bit 0 at the right,
// each under a small frame with its number.
constexpr int kWidth = 260;
constexpr int kHeight = 170;
constexpr int kGroupX = 7;
constexpr int kGroupWidth = kWidth - 2 * kGroupX;
constexpr int kGroupHeight = 42;
constexpr int kPitch = 24;       // from one bit to the next
constexpr int kFrameWidth = 18;
constexpr int kFrameHeight = 10;
constexpr int kBoxWidth = 10;
constexpr int kBoxHeight = 10;

using K = ControlKind;
using Id = CIOPort::ControlId;

// Left edge of the frame of `bit` in a row of `pins` bits, centred in its
// group with bit 0 at the right.
int BitX(int pins, int bit) {
    const int rowWidth = pins * kPitch - (kPitch - kFrameWidth);
    return kGroupX + (kGroupWidth - rowWidth) / 2 + (pins - 1 - bit) * kPitch;
}

void AddBitRow(std::vector<ControlSpec>& controls, const PortInfo& info, const std::array<int, 8>& boxes,
               int groupY) {
    for (int bit = info.maxBitCount - 1; bit >= 0; --bit) {
        const int x = BitX(info.bitCount, bit);
        controls.push_back({0, K::Label, QString::number(bit), "", x, groupY + 12, kFrameWidth, kFrameHeight,
                            kAlignCentre});
        controls.push_back({boxes[bit], K::CheckBox, "", "", x + (kFrameWidth - kBoxWidth) / 2 + 2,
                            groupY + 12 + kFrameHeight + 2, kBoxWidth, kBoxHeight});
    }
}

DialogSpec PortDialog(const PortInfo& info) {
    DialogSpec dialog{info.dialogId, info.caption, kWidth, kHeight, {}};
    std::vector<ControlSpec>& c = dialog.controls;
    c.push_back({Id::kDirectionGroup, K::GroupBox, "IO Setting (check mark set is input)", "", kGroupX, 7,
                 kGroupWidth, kGroupHeight});
    AddBitRow(c, info, info.directionBoxes, 7);
    c.push_back({Id::kOutputGroup, K::GroupBox, "Set initial output values", "", kGroupX, 55, kGroupWidth,
                 kGroupHeight});
    AddBitRow(c, info, info.outputBoxes, 55);
    switch (info.port) {
    case Port::A:
        c.push_back({Id::kPortAAdcNote, K::Label, "Disabled pins are assigned to the ADC.", "", kGroupX, 106,
                     kGroupWidth, 27});
        break;
    case Port::B:
        c.push_back({Id::kWeakPullUps, K::CheckBox, "Enable weak pull-ups", "", kGroupX, 104, 120, 10});
        c.push_back({Id::kExternalInterruptGroup, K::GroupBox, "External Interrupt (RB0)", "", kGroupX, 120, 120,
                     42});
        c.push_back({Id::kExternalInterrupt, K::CheckBox, "Enable", "", 14, 132, 60, 10});
        c.push_back({Id::kOnFalling, K::RadioButton, "On Falling", "", 14, 146, 52, 10, kGroupStart});
        c.push_back({Id::kOnRising, K::RadioButton, "On Raising", "", 68, 146, 55, 10});
        c.push_back({Id::kPortChangeGroup, K::GroupBox, "Port Change Interrupt", "", 133, 120, 120, 42});
        c.push_back({Id::kPortChangeInterrupt, K::CheckBox, "Enable", "", 140, 132, 60, 10});
        c.push_back({Id::kPortChangeNote, K::Label, "RB7:RB4 need to be input to interrupt PIC.", "", 140, 144,
                     108, 16});
        break;
    case Port::D:
        c.push_back({Id::kParallelMode, K::CheckBox, "Parallel Mode", "", kGroupX, 104, 80, 10});
        c.push_back({Id::kParallelNote, K::Label, "In parallel mode the port uses TTL buffers.",
                     "In I/O mode it uses Schmitt triggers.", kGroupX, 118, kGroupWidth, 9});
        break;
    case Port::E:
        c.push_back({Id::kPortEAdcNote, K::Label,
                     "I/O pins used for the Analog to Digital Converter are disabled.", "", kGroupX, 106,
                     kGroupWidth, 18, kAlignCentre});
        break;
    case Port::Gpio:
    case Port::C:
        break;
    }
    return dialog;
}

QString PinName(const PortInfo& info, int bit) {
    return QString::fromLatin1(info.pinPrefix) + QString::number(bit);
}

}  // namespace

CIOPort::CIOPort(Port port, QWidget* parent) : CPropertyPage(PortDialog(PortRow(port)), parent), info(PortRow(port)) {}

void CIOPort::OnCreate() {
    // The bit numbers sit in small frames above their boxes.
    for (const BuiltControl& c : Controls())
        if (c.declared.kind == ControlKind::Label && c.declared.id <= 0) {
            auto* frame = static_cast<QLabel*>(c.widget);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setAlignment(Qt::AlignCenter);
        }
    for (int bit = 0; bit < info.maxBitCount; ++bit) {
        CheckBox(DirectionBox(bit))->setAccessibleName(PinName(info, bit) + " input");
        CheckBox(OutputBox(bit))->setAccessibleName(PinName(info, bit) + " output high");
    }
    // Each box's numbered frame stands just before it in dialog order.
    const std::vector<BuiltControl>& controls = Controls();
    for (std::size_t i = 1; i < controls.size(); ++i)
        for (int bit = 0; bit < info.maxBitCount; ++bit)
            if (controls[i].declared.id == DirectionBox(bit) || controls[i].declared.id == OutputBox(bit))
                bitControls[bit].push_back({&controls[i - 1], &controls[i]});
    if (info.port == Port::B) {
        // The interrupt controls take effect at once; only their own bit
        // changes.
        RegisterImage& r = Settings().registers;
        connect(CheckBox(kExternalInterrupt), &QCheckBox::clicked, this, [&r](bool on) {
            r.INTCON = static_cast<std::uint8_t>(on ? r.INTCON | 0x10 : r.INTCON & ~0x10);
        });
        connect(CheckBox(kPortChangeInterrupt), &QCheckBox::clicked, this, [&r](bool on) {
            r.INTCON = static_cast<std::uint8_t>(on ? r.INTCON | 0x08 : r.INTCON & ~0x08);
        });
        connect(Radio(kOnFalling), &QRadioButton::clicked, this, [&r] { r.OPTION &= static_cast<std::uint8_t>(~0x40); });
        connect(Radio(kOnRising), &QRadioButton::clicked, this, [&r] { r.OPTION |= 0x40; });
    }
}

void CIOPort::OnActivate(int /*activation*/) {
    const RegisterImage& r = Settings().registers;
    const PortLocks locks = ComputePortLocks(Settings(), info.port);
    // The boxes show the two bytes, with the pins another peripheral holds
    // in the state it needs; the bytes change when the page is left.
    direction = locks.ForcedDirection(r.*info.direction);
    output = locks.ForcedOutput(r.*info.output);
    UpdateData(false);

    const bool present = Settings().*info.present != 0;
    ShowDeviceNote(QString::fromStdString(MissingPortNote(info, Settings())));
    ShowPins(PortPinCount(info, Settings()));
    EnableFromWindow(FirstControl(), present);
    if (info.port == Port::A) ShowPortANote(locks, present);
    for (int bit = 0; bit < pins; ++bit) {
        const PinLock& pin = locks.pins[bit];
        const QString holder = QString::fromStdString(pin.holder);
        for (const auto& [box, locked] : {std::pair{DirectionBox(bit), pin.direction}, {OutputBox(bit), pin.output}}) {
            QCheckBox* check = CheckBox(box);
            check->setToolTip(locked ? holder : QString());
            check->setAccessibleDescription(locked ? holder : QString());
            if (present && locked) check->setEnabled(false);
        }
    }
}

// What holds port A's disabled pins: the converter in one sentence, each
// other holder in its own ("RA4 is the Timer 0 clock input (T0CKI)."); no
// note while no pin is held (or the device has no port A).
void CIOPort::ShowPortANote(const PortLocks& locks, bool present) {
    const std::uint8_t converter = ConverterPins(Settings()).portA;
    std::string text;
    bool converterSaid = false;
    for (int bit = 0; present && bit < pins; ++bit) {
        const PinLock& pin = locks.pins[bit];
        if (!pin.direction && !pin.output) continue;
        std::string sentence;
        if ((converter >> bit) & 1u) {
            if (converterSaid) continue;
            converterSaid = true;
            sentence = "Disabled pins are assigned to the ADC.";
        } else {
            sentence = pin.holder.substr(0, pin.holder.find('\n')) + ".";
        }
        text += (text.empty() ? "" : " ") + sentence;
    }
    QLabel* note = Label(kPortAAdcNote);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setText(QString::fromStdString(text));
}

// The boxes of the device's pins, centred again in their groups; the
// others are hidden.
void CIOPort::ShowPins(int count) {
    pins = count;
    const DialogUnits units(font());
    for (int bit = 0; bit < info.maxBitCount; ++bit)
        for (const auto& [frame, box] : bitControls[bit]) {
            const int shift = BitX(pins, bit) - BitX(info.bitCount, bit);
            for (const BuiltControl* c : {frame, box}) {
                const ControlSpec& d = c->declared;
                c->widget->setGeometry(units.Rect(d.x + shift, d.y, d.w, d.h));
                c->widget->setVisible(bit < pins);
            }
        }
}

bool CIOPort::OnLeave() {
    UpdateData(true);
    StorePortBytes(info, Settings().registers, direction, output, pins);
    return true;
}

void CIOPort::DoDataExchange(DataExchange& dx) {
    for (int bit = 0; bit < info.maxBitCount; ++bit) {
        dx.CheckBit(DirectionBox(bit), direction, bit);
        dx.CheckBit(OutputBox(bit), output, bit);
    }
    RegisterImage& r = Settings().registers;
    switch (info.port) {
    case Port::B:
        dx.CheckBit(kWeakPullUps, r.OPTION, 7, /*inverted=*/true);
        dx.CheckBit(kExternalInterrupt, r.INTCON, 4);
        dx.RadioBits(kOnFalling, r.OPTION, 6, 1);
        dx.CheckBit(kPortChangeInterrupt, r.INTCON, 3);
        break;
    case Port::D:
        dx.CheckBit(kParallelMode, r.TRISE, 4);
        break;
    default:
        break;
    }
}

}  // namespace trelvo
