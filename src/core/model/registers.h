// The register map: one named accessor for each register field the program
// reads. The settings keep the register image as bytes (their file writes
// them so); what a bit or a field of a byte means is said here and nowhere
// else, so no other file tests a mask of its own.
#pragma once

#include <cstdint>

#include "core/model/settings.h"

namespace trelvo {

// --- Timer 0 (OPTION, INTCON) -------------------------------------------------
// INTCON T0IE: the Timer 0 interrupt, which runs the Timer 0 task.
inline bool Timer0Interrupt(const WizardSettings& s) { return (s.registers.INTCON & 0x20) != 0; }
// OPTION T0CS: Timer 0 counts edges of its clock pin, not the instruction clock.
inline bool Timer0CountsPin(const WizardSettings& s) { return (s.registers.OPTION & 0x20) != 0; }
// OPTION PSA clear: the prescaler counts for Timer 0, not for the watchdog.
inline bool PrescalerAtTimer0(const WizardSettings& s) { return (s.registers.OPTION & 0x08) == 0; }
// OPTION PS2:0, the prescaler's ratio (1:2 << n at Timer 0, 1:1 << n at the watchdog).
inline unsigned OptionPrescaler(const WizardSettings& s) { return s.registers.OPTION & 0x07u; }
// The entry of the Timer 0 resolution list: the ratio while the prescaler is
// Timer 0's, else the one entry of the clock itself.
inline unsigned Timer0ResolutionEntry(const WizardSettings& s) {
    return PrescalerAtTimer0(s) ? OptionPrescaler(s) : 0u;
}

// --- Timer 1 (T1CON, PIE1) ----------------------------------------------------
inline bool Timer1On(const WizardSettings& s) { return (s.registers.T1CON & 0x01) != 0; }       // TMR1ON
inline bool Timer1External(const WizardSettings& s) { return (s.registers.T1CON & 0x02) != 0; } // TMR1CS
inline bool Timer1Oscillator(const WizardSettings& s) { return (s.registers.T1CON & 0x08) != 0; }  // T1OSCEN
// T1CKPS1:0, the entry of the Timer 1 resolution list (1:1, 1:2, 1:4, 1:8).
inline unsigned Timer1PrescalerEntry(const WizardSettings& s) { return (s.registers.T1CON >> 4) & 0x03u; }
// Timer 1 runs on the instruction clock (on, not counting external pulses).
inline bool Timer1CountsCycles(const WizardSettings& s) { return Timer1On(s) && !Timer1External(s); }
// PIE1 TMR1IE.
inline bool Timer1Interrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x01) != 0; }

// --- Timer 2 (T2CON, PR2, PIE1) -----------------------------------------------
inline bool Timer2On(const WizardSettings& s) { return (s.registers.T2CON & 0x04) != 0; }  // TMR2ON
// T2CKPS1:0 as the entry of the Timer 2 resolution list (1:1, 1:4, 1:16):
// 3 reads as 1:16, as the timer counts it.
inline unsigned Timer2PrescalerEntry(const WizardSettings& s) {
    const unsigned field = s.registers.T2CON & 0x03u;
    return field >= 2 ? 2u : field;
}
// The prescaler's ratio of T2CON bits 1:0: 0 gives 1, 1 gives 4, 2 and 3
// give 16.
inline double Timer2Prescaler(std::uint8_t t2con) {
    static constexpr double kRatios[] = {1.0, 4.0, 16.0, 16.0};
    return kRatios[t2con & 0x03u];
}
inline double Timer2Prescaler(const WizardSettings& s) { return Timer2Prescaler(s.registers.T2CON); }
// TOUTPS3:0 + 1: matches of PR2 per Timer 2 interrupt, 1..16.
inline unsigned Timer2Postscaler(const WizardSettings& s) { return ((s.registers.T2CON >> 3) & 0x0Fu) + 1u; }
// The period register: Timer 2 counts 0..PR2.
inline unsigned Pr2(const WizardSettings& s) { return s.registers.PR2; }
// PIE1 TMR2IE.
inline bool Timer2Interrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x02) != 0; }

// --- Capture/compare units (CCPxCON, PIE1, PIE2) ---------------------------------
// CCPxCON bits 3:0 of unit 1 or 2 (0: the unit is off), whatever the device.
inline unsigned CcpMode(const WizardSettings& s, int unit) {
    return (unit == 1 ? s.registers.CCP1CON : unit == 2 ? s.registers.CCP2CON : 0u) & 0x0Fu;
}
// CCPxCON bits 3:2 = 11.
inline bool CcpModeIsPwm(unsigned mode) { return (mode & 0x0C) == 0x0C; }
// PIE1 CCP1IE, PIE2 CCP2IE.
inline bool CcpInterrupt(const WizardSettings& s, int unit) {
    return unit == 1 ? (s.registers.PIE1 & 0x04) != 0 : unit == 2 && (s.registers.PIE2 & 0x01) != 0;
}

// --- USART (RCSTA, TXSTA, PIE1) ---------------------------------------------------
inline bool SerialPortOn(const WizardSettings& s) { return (s.registers.RCSTA & 0x80) != 0; }  // SPEN
inline bool HighBaudRate(const WizardSettings& s) { return (s.registers.TXSTA & 0x04) != 0; }  // BRGH
// PIE1 RCIE: the receive interrupt fills the receive buffer.
inline bool SerialReceiveInterrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x20) != 0; }
// PIE1 TXIE: the transmit interrupt empties the transmit buffer.
inline bool SerialTransmitInterrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x10) != 0; }
// PIE1 RCIE or TXIE.
inline bool SerialInterrupts(const WizardSettings& s) { return SerialReceiveInterrupt(s) || SerialTransmitInterrupt(s); }

// --- Converter (ADCON0, ADCON1, PIE1) ---------------------------------------------
inline bool ConverterOn(const WizardSettings& s) { return (s.registers.ADCON0 & 0x01) != 0; }  // ADON
// PIE1 ADIE.
inline bool ConverterInterrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x40) != 0; }
// ADCON1 PCFG3:0, the configuration of the analog pins (AdcConfiguration of
// adc.h is the list entry: PCFG3:0 with ADFM).
inline unsigned AdcPortConfiguration(const WizardSettings& s) { return s.registers.ADCON1 & 0x0Fu; }
// ADCON1 ADFM: the result right-justified in ADRESH:ADRESL.
inline bool AdcRightJustified(const WizardSettings& s) { return (s.registers.ADCON1 & 0x80) != 0; }
// The conversion clock's entry: ADCS1:0 of ADCON0, plus 4 for ADCON1 ADCS2
// on a converter that has that bit.
inline unsigned AdcClockEntry(const WizardSettings& s, bool hasClockBit2) {
    const unsigned low = (s.registers.ADCON0 >> 6) & 0x03u;
    return hasClockBit2 && (s.registers.ADCON1 & 0x40) ? low + 4 : low;
}

// --- Interrupts and the configuration word ----------------------------------------
// INTCON INTE: the external interrupt on RB0/INT.
inline bool ExternalInterrupt(const WizardSettings& s) { return (s.registers.INTCON & 0x10) != 0; }
// OPTION INTEDG: the external interrupt comes on the rising edge of RB0/INT.
inline bool ExternalInterruptOnRisingEdge(const WizardSettings& s) { return (s.registers.OPTION & 0x40) != 0; }
// INTCON RBIE: the interrupt on a change of RB7:RB4.
inline bool PortBChangeInterrupt(const WizardSettings& s) { return (s.registers.INTCON & 0x08) != 0; }
// CONFIG WDTE (bit 2): the watchdog timer runs.
inline bool WatchdogOn(const WizardSettings& s) { return (s.registers.CONFIG & 0x0004) != 0; }
// CONFIG LVP (bit 7): low-voltage programming takes its pin.
inline bool LowVoltageProgrammingBit(const WizardSettings& s) { return (s.registers.CONFIG & 0x0080) != 0; }

// --- Setters -------------------------------------------------------------------------
// What the pages change, one field each, every other bit of the register
// kept (T2CON bit 7 aside, see SetTimer2Postscaler). Each writes what its
// reader above reads back.
namespace register_bits {
// The field `mask` of `reg` set to `value`, shifted up by `shift`.
inline void PutField(std::uint8_t& reg, std::uint8_t mask, unsigned value, unsigned shift = 0) {
    reg = static_cast<std::uint8_t>((reg & ~mask) | ((value << shift) & mask));
}
inline void PutBit(std::uint8_t& reg, std::uint8_t bit, bool on) { PutField(reg, bit, on ? bit : 0u); }
}  // namespace register_bits

// Timer 0 (OPTION, INTCON).
inline void SetTimer0Interrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.INTCON, 0x20, on); }
inline void SetTimer0CountsPin(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.OPTION, 0x20, on); }
// OPTION T0SE: an edge of T0CKI counts on its fall (high to low), else on its rise.
inline bool Timer0CountsFallingEdge(const WizardSettings& s) { return (s.registers.OPTION & 0x10) != 0; }
inline void SetTimer0CountsFallingEdge(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.OPTION, 0x10, on); }
inline void SetPrescalerAtTimer0(WizardSettings& s, bool atTimer0) { register_bits::PutBit(s.registers.OPTION, 0x08, !atTimer0); }
// PS2:0, 0..7.
inline void SetOptionPrescaler(WizardSettings& s, unsigned ps) { register_bits::PutField(s.registers.OPTION, 0x07, ps); }

// Timer 1 (T1CON, PIE1).
inline void SetTimer1On(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.T1CON, 0x01, on); }
inline void SetTimer1External(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.T1CON, 0x02, on); }
// The entry of the resolution list, 0..3, as T1CKPS1:0.
inline void SetTimer1PrescalerEntry(WizardSettings& s, unsigned entry) {
    register_bits::PutField(s.registers.T1CON, 0x30, entry, 4);
}
inline void SetTimer1Interrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x01, on); }

// Timer 2 (T2CON, PIE1).
// The entry of the resolution list, 0..2, as T2CKPS1:0.
inline void SetTimer2PrescalerEntry(WizardSettings& s, unsigned entry) {
    register_bits::PutField(s.registers.T2CON, 0x03, entry);
}
// Matches of PR2 per interrupt, 1..16, as TOUTPS3:0; bit 7, which T2CON
// lacks (it reads 0), is cleared with it.
inline void SetTimer2Postscaler(WizardSettings& s, unsigned matches) {
    register_bits::PutField(s.registers.T2CON, 0xF8, (matches - 1u) & 0x0Fu, 3);
}
inline void SetTimer2Interrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x02, on); }
inline void SetTimer2On(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.T2CON, 0x04, on); }

// Capture/compare (PIE1 CCP1IE, PIE2 CCP2IE).
inline void SetCcpInterrupt(WizardSettings& s, int unit, bool on) {
    if (unit == 1) register_bits::PutBit(s.registers.PIE1, 0x04, on);
    else register_bits::PutBit(s.registers.PIE2, 0x01, on);
}

// The SSP (PIE1 SSPIE).
inline bool SspInterrupt(const WizardSettings& s) { return (s.registers.PIE1 & 0x08) != 0; }
inline void SetSspInterrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x08, on); }

// The USART (RCSTA, TXSTA, PIE1).
inline void SetSerialPortOn(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.RCSTA, 0x80, on); }
// RCSTA CREN: continuous reception.
inline bool SerialReceiverOn(const WizardSettings& s) { return (s.registers.RCSTA & 0x10) != 0; }
inline void SetSerialReceiverOn(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.RCSTA, 0x10, on); }
// TXSTA TXEN: the transmitter.
inline bool SerialTransmitterOn(const WizardSettings& s) { return (s.registers.TXSTA & 0x20) != 0; }
inline void SetSerialTransmitterOn(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.TXSTA, 0x20, on); }
inline void SetHighBaudRate(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.TXSTA, 0x04, on); }
inline void SetSerialReceiveInterrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x20, on); }
inline void SetSerialTransmitInterrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x10, on); }

// The converter (ADCON0, ADCON1, PIE1).
inline void SetConverterOn(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.ADCON0, 0x01, on); }
inline void SetConverterInterrupt(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.PIE1, 0x40, on); }
inline void SetAdcPortConfiguration(WizardSettings& s, unsigned pcfg) {
    register_bits::PutField(s.registers.ADCON1, 0x0F, pcfg);
}
inline void SetAdcRightJustified(WizardSettings& s, bool on) { register_bits::PutBit(s.registers.ADCON1, 0x80, on); }
// The conversion clock's entry as AdcClockEntry reads it: ADCS1:0, and
// ADCS2 (entry 4 and up) on a converter that has that bit.
inline void SetAdcClockEntry(WizardSettings& s, unsigned entry, bool hasClockBit2) {
    register_bits::PutField(s.registers.ADCON0, 0xC0, entry & 3u, 6);
    if (hasClockBit2) register_bits::PutBit(s.registers.ADCON1, 0x40, (entry & 4u) != 0);
}
// ADCON1 ADCS2 cleared on a converter without it.
inline void ClearAdcClockBit2(WizardSettings& s) { register_bits::PutBit(s.registers.ADCON1, 0x40, false); }

}  // namespace trelvo
