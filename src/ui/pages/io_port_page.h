// The I/O port pages: one page class for the six ports, driven by the port
// table (port_table.h). Each page sets, pin by pin, the direction and the
// start-up output value of its port; the pins another peripheral has taken
// are locked (port_locks.h) and name their holder in their tooltip. Port B
// adds the RB0 and port-change interrupts and the weak pull-ups, port D the
// parallel slave mode.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/modules/port_locks.h"
#include "core/modules/port_table.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CIOPort : public CPropertyPage {
    Q_OBJECT
public:
    explicit CIOPort(Port port, QWidget* parent = nullptr);

    // Control numbers of the port dialogs (164, 166 to 169, 179). The boxes
    // of bit n are DirectionBox(n) and OutputBox(n); the first of each row
    // is named here (port A's output boxes skip 1099: bits 2 to 5 are 1100
    // to 1103).
    enum ControlId : int {
        kDirectionGroup = 3037,   // "IO Setting (check mark set is input)"
        kOutputGroup = 3039,      // "Set initial output values"
        kGpioDirection0 = 3001,
        kGpioOutput0 = 3007,
        kPortADirection0 = 1091,
        kPortAOutput0 = 1097,
        kPortBDirection0 = 1071,
        kPortBOutput0 = 1079,
        kPortCDirection0 = 1107,
        kPortCOutput0 = 1115,
        kPortDDirection0 = 1123,
        kPortDOutput0 = 1131,
        kPortEDirection0 = 1140,
        kPortEOutput0 = 1143,
        // port A
        kPortAAdcNote = 3038,
        // port B
        kWeakPullUps = 1070,            // OPTION bit 7 (RBPU), inverted
        kExternalInterruptGroup = 3041,
        kExternalInterrupt = 1089,      // INTCON bit 4 (INTE)
        kOnFalling = 1087,              // OPTION bit 6 (INTEDG) = 0
        kOnRising = 1088,               // OPTION bit 6 = 1
        kPortChangeGroup = 3040,
        kPortChangeInterrupt = 1090,    // INTCON bit 3 (RBIE)
        kPortChangeNote = 3042,
        // port D
        kParallelMode = 1139,           // TRISE bit 4 (PSPMODE)
        kParallelNote = 3043,
        // port E
        kPortEAdcNote = 3044,
    };

    const PortInfo& Info() const { return info; }
    int DirectionBox(int bit) const { return info.directionBoxes[bit]; }
    int OutputBox(int bit) const { return info.outputBoxes[bit]; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ShowPins(int count);
    void ShowPortANote(const PortLocks& locks, bool present);

    const PortInfo& info;
    // The pins the chosen device gives the port; the boxes of the others
    // are hidden.
    int pins = 0;
    // The numbered frame and the box of each bit, direction row first.
    std::array<std::vector<std::pair<const BuiltControl*, const BuiltControl*>>, 8> bitControls;
    // The two bytes as the boxes show them, bit n = box of bit n.
    std::uint8_t direction = 0;
    std::uint8_t output = 0;
};

// The six pages, in the order of the sheet.
class CIOGPIO : public CIOPort {
    Q_OBJECT
public:
    explicit CIOGPIO(QWidget* parent = nullptr) : CIOPort(Port::Gpio, parent) {}
};

class CIOPortA : public CIOPort {
    Q_OBJECT
public:
    explicit CIOPortA(QWidget* parent = nullptr) : CIOPort(Port::A, parent) {}
};

class CIOPortB : public CIOPort {
    Q_OBJECT
public:
    explicit CIOPortB(QWidget* parent = nullptr) : CIOPort(Port::B, parent) {}
};

class CIOPortC : public CIOPort {
    Q_OBJECT
public:
    explicit CIOPortC(QWidget* parent = nullptr) : CIOPort(Port::C, parent) {}
};

class CIOPortD : public CIOPort {
    Q_OBJECT
public:
    explicit CIOPortD(QWidget* parent = nullptr) : CIOPort(Port::D, parent) {}
};

class CIOPortE : public CIOPort {
    Q_OBJECT
public:
    explicit CIOPortE(QWidget* parent = nullptr) : CIOPort(Port::E, parent) {}
};

}  // namespace trelvo
