#include "ui/pages/rs232_page.h"

#include <QPushButton>

#include "core/modules/module_list.h"
#include "ui/pages/page_notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/device/device_facts.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/base/texts.h"

namespace trelvo {

namespace {

DialogSpec Dialog144() {
    using K = ControlKind;
    using enum CCommRS232::ControlId;
    QStringList rates;
    for (const std::uint32_t rate : kBaudRates) rates << QString::number(rate);
    return {144,
            page_caption::kRs232,
            310,
            218,
            {
                {kUseRs232, K::CheckBox, "Use RS232",
                 "Switches the serial port on (RC7 receives, RC6 transmits) and generates its code.", 7, 7, 80, 10},
                {kRxInterrupt, K::CheckBox, "Handle RX Interrupts",
                 "Each received byte raises an interrupt; the generated handler stores it in the receive buffer.",
                 19, 21, 100, 10},
                {kHighSpeed, K::CheckBox, "High Speed",
                 "The baud-rate generator divides by 16 instead of 64: the faster rates come closer.", 19, 35, 100,
                 10},
                {kTxInterrupt, K::CheckBox, "Handle TX Interrupts",
                 "An empty transmit register raises an interrupt, for sending without waiting.", 19, 49, 100, 10},
                {kBaudRateLabel, K::Label, "Baud Rate (bps):", "", 7, 68, 70, 8},
                {kBaudRate, K::DropDownList, "", "", 80, 66, 60, 100, kStyleNone, rates},
                {kBaudRateResult, K::Label, "", "", 7, 84, 296, 20},
                {kBufferSizeLabel, K::Label, "Enter Size of Data Buffer:", "", 7, 112, 100, 8},
                {kBufferSize, K::Edit, "",
                 "Bytes of the receive buffer of the generated program: 1 to 255.", 110, 110, 40, 12,
                 kAlignRight | kAutoHScroll},
                {kTxBufferSizeLabel, K::Label, "Size of Transmit Buffer:", "", 170, 112, 90, 8},
                {kTxBufferSize, K::Edit, "",
                 "Bytes of the transmit buffer (1 to 64, in RAM bank 0): with either interrupt, putch() and the echo of "
                 "received bytes queue there and the transmit interrupt sends them, so no byte waits or is "
                 "overwritten.",
                 262, 110, 40, 12, kAlignRight | kAutoHScroll},
                {kCircularBuffer, K::RadioButton, "Circular Buffer (binary data)",
                 "Received bytes fill the buffer round and round; a full buffer is a command.", 7, 130, 150, 10,
                 kGroupStart},
                {kTextBuffer, K::RadioButton, "Data Ends with CR",
                 "Received text is collected up to a carriage return, which ends the command; a longer line is "
                 "cut to the buffer.",
                 7, 144, 150, 10},
                {kSuggestion, K::PushButton, "", "", 146, 65, 157, 14},
                {kNotice, K::Label, "", "", 7, 162, 296, 40},
            }};
}

}  // namespace

CCommRS232::CCommRS232(QWidget* parent) : CPropertyPage(Dialog144(), parent) {}

void CCommRS232::OnCreate() {
    Label(kBaudRateResult)->setWordWrap(true);
    Label(kBaudRateResult)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label(kNotice)->setWordWrap(true);
    Label(kNotice)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StyleSuggestionButton(Button(kSuggestion));
    connect(Button(kSuggestion), &QPushButton::clicked, this, [this] { SuggestionClicked(); });
    connect(CheckBox(kUseRs232), &QCheckBox::clicked, this, [this] { UseRs232Clicked(); });
    connect(CheckBox(kHighSpeed), &QCheckBox::clicked, this, [this] { HighSpeedClicked(); });
    connect(CheckBox(kRxInterrupt), &QCheckBox::clicked, this, [this](bool on) {
        if (on) Settings().registers.PIE1 |= 0x20;
        else Settings().registers.PIE1 &= static_cast<std::uint8_t>(~0x20);
    });
    connect(CheckBox(kTxInterrupt), &QCheckBox::clicked, this, [this](bool on) {
        if (on) Settings().registers.PIE1 |= 0x10;
        else Settings().registers.PIE1 &= static_cast<std::uint8_t>(~0x10);
    });
    connect(Radio(kCircularBuffer), &QRadioButton::clicked, this, [this] { Settings().rs232CircularBuffer = 1; });
    connect(Radio(kTextBuffer), &QRadioButton::clicked, this, [this] { Settings().rs232CircularBuffer = 0; });
    connect(Combo(kBaudRate), &QComboBox::activated, this, [this](int index) { BaudRateChosen(index); });
    connect(Edit(kBufferSize), &QLineEdit::textEdited, this, [this] { ReadFieldsLive(); });
    connect(Edit(kTxBufferSize), &QLineEdit::textEdited, this, [this] { ReadFieldsLive(); });
    for (const int box : {kRxInterrupt, kTxInterrupt})
        connect(CheckBox(box), &QCheckBox::clicked, this, [this] {
            ApplyUseRs232Rule();
            ReadFieldsLive();  // the transmit buffer size is checked only while it is used
        });
}

void CCommRS232::DoDataExchange(DataExchange& dx) {
    RegisterImage& r = Settings().registers;
    dx.CheckBit(kUseRs232, r.RCSTA, 7);
    dx.CheckBit(kRxInterrupt, r.PIE1, 5);
    dx.CheckBit(kHighSpeed, r.TXSTA, 2);
    dx.CheckBit(kTxInterrupt, r.PIE1, 4);
    dx.ComboIndex(kBaudRate, rateIndex);
    // the generated buffer index is one byte; a port not used takes any text
    if (IsChecked(kUseRs232)) dx.Unsigned(kBufferSize, Settings().rs232BufferSize, 1, 255);
    else dx.Atoi(kBufferSize, Settings().rs232BufferSize);
    if (Rs232TransmitBuffer(Settings())) dx.Unsigned(kTxBufferSize, Settings().rs232TxBufferSize, 1, kRs232TxBufferMax);
    else dx.Atoi(kTxBufferSize, Settings().rs232TxBufferSize);
    dx.Radio(kCircularBuffer, bufferKind);
}

// The controls from the record: the boxes from their bits, the rate last
// chosen (none before), the buffer size and kind.
void CCommRS232::LoadControls() {
    rateIndex = -1;
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == Settings().rs232BaudRate) rateIndex = static_cast<int>(i);
    bufferKind = Settings().rs232CircularBuffer ? 0 : 1;
    UpdateData(false);
}

void CCommRS232::OnActivate(int) {
    ShowDeviceNote(QString::fromStdString(MissingModuleNote(Settings(), DeviceModule::Usart)));
    // TXEN whatever the state; interrupts left on without the port go
    ApplyUseRs232(Settings(), Rs232Used(Settings()));
    // the oscillator may have changed since the rate was chosen
    RecomputeSpbrg(Settings());
    LoadControls();
    ApplyUseRs232Rule();
    ShowBaudRate();
}

void CCommRS232::ApplyUseRs232Rule() {
    const bool on = IsChecked(kUseRs232);
    for (const int id : {kBaudRate, kRxInterrupt, kHighSpeed, kTxInterrupt, kBaudRateResult})
        Control(id)->setEnabled(on);
    const bool buffer = on && (IsChecked(kRxInterrupt) || IsChecked(kTxInterrupt));
    for (const int id : {kTxBufferSizeLabel, kTxBufferSize}) Control(id)->setEnabled(buffer);
}

void CCommRS232::UseRs232Clicked() {
    const bool on = IsChecked(kUseRs232);
    ApplyUseRs232(Settings(), on);
    if (!on) {
        SetCheck(kRxInterrupt, false);
        SetCheck(kTxInterrupt, false);
    }
    ApplyUseRs232Rule();
    ReadFieldsLive();  // the buffer size is checked only while the port is used
}

void CCommRS232::HighSpeedClicked() {
    SetRs232HighSpeed(Settings(), IsChecked(kHighSpeed));
    ShowBaudRate();
}

void CCommRS232::BaudRateChosen(int index) {
    if (index < 0 || index >= static_cast<int>(kBaudRates.size())) return;
    rateIndex = index;
    ChooseBaudRate(Settings(), kBaudRates[static_cast<std::size_t>(index)]);
    ShowBaudRate();
}

// The rate the generator really gives, and its error: a warning colour
// beyond 2 %, a fault colour with the way out when it cannot be used.
void CCommRS232::ShowBaudRate() {
    const bool highSpeed = Rs232HighSpeed(Settings());
    const BaudRate b = ComputeBaudRate(Settings().oscFrequency, Settings().rs232BaudRate, highSpeed);
    QLabel* result = Label(kBaudRateResult);
    result->setText(QString::fromStdString(
        BaudRateSummary(Settings().oscFrequency, Settings().rs232BaudRate, highSpeed)));
    QPalette palette = this->palette();
    if (!b.possible) palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    else if (b.warning) palette.setColor(QPalette::WindowText, QColor(160, 82, 0));
    result->setPalette(palette);
    suggestion = ShowPageNotices(Label(kNotice), Button(kSuggestion), SettingsWarnings(Settings()),
                                 Caption().toStdString());
}

// The suggestion chosen: as if the user had set High Speed so.
void CCommRS232::SuggestionClicked() {
    if (!suggestion || suggestion->setting != SuggestedSetting::Rs232HighSpeed) return;
    // the line hides once chosen; the keys go on with the box it set
    CheckBox(kHighSpeed)->setFocus(Qt::OtherFocusReason);
    SetCheck(kHighSpeed, suggestion->value != 0);
    HighSpeedClicked();
}

bool CCommRS232::RefuseRate() {
    switch (FindRs232Problem(Settings())) {
    case Rs232Problem::kNone: return false;
    case Rs232Problem::kNoRate: ShowError(texts::kRs232NoRate); return true;
    case Rs232Problem::kNotPossible: {
        const std::string summary = BaudRateSummary(Settings().oscFrequency, Settings().rs232BaudRate,
                                                    Rs232HighSpeed(Settings()));
        ShowError(QString::fromLatin1(texts::kRs232RateNotPossible)
                      .arg(Settings().rs232BaudRate)
                      .arg(QString::fromStdString(summary))
                      .toStdString());
        return true;
    }
    }
    return false;
}

bool CCommRS232::OnLeave() {
    if (!UpdateData(true)) return false;
    return !RefuseRate();
}

bool CCommRS232::OnOk() {
    // the oscillator may have changed since the page was left, and choosing
    // a device empties the buffer size
    RecomputeSpbrg(Settings());
    LoadControls();
    ShowBaudRate();
    if (!UpdateData(true)) return false;
    return !RefuseRate();
}

}  // namespace trelvo
