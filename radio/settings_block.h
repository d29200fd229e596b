// Everything of the radio that is not a channel, plus three words of editor
// state: program-wide variables that every screen reads and writes directly.
#pragma once

#include <cstdint>
#include <string>

#include "radio/temperature_items.h"

// Editor state, not in the radio image.
extern int16_t EXTEND;       // access level: 0 normal, 1 service, 2 factory
extern int16_t RSSPEED;      // 0 = 9600 bit/s, 1 = 2400 bit/s
extern uint16_t CPUVERSION;  // from the radio's identification reply

// Factory data.
constexpr int SERIAL_ID_DIGITS = 8;
extern uint8_t HARDNOID[SERIAL_ID_DIGITS];
extern uint8_t SQLTITDATA;
extern uint8_t SQLLVDATA;
extern uint8_t CWPTTSEND;
extern uint8_t SSBPOHI10, SSBPOHI20, SSBPOHI30;
extern uint8_t SSBPOLO10, SSBPOLO20, SSBPOLO30;
extern uint8_t AMPOHI10, AMPOHI20, AMPOHI30;
extern uint8_t AMPOLO10, AMPOLO20, AMPOLO30;
extern uint8_t REVALC;
extern uint8_t SSBTXGHI04, SSBTXGHI06, SSBTXGHI09, SSBTXGHI13, SSBTXGHI20, SSBTXGHI30;
extern uint8_t SSBTXGLO04, SSBTXGLO06, SSBTXGLO09, SSBTXGLO13, SSBTXGLO20, SSBTXGLO30;
extern uint8_t AMTXGHI04, AMTXGHI06, AMTXGHI09, AMTXGHI13, AMTXGHI20, AMTXGHI30;
extern uint8_t AMTXGLO04, AMTXGLO06, AMTXGLO09, AMTXGLO13, AMTXGLO20, AMTXGLO30;
extern uint8_t OVERHEAT1;
extern uint8_t OVERHEAT2;
extern uint8_t HISWRCHK;
extern uint8_t RXGAIN;

// Temperature compensation tables, one correction per temperature point.
extern int8_t TMPTCXO1[TEMP_POINTS], TMPTCXO2[TEMP_POINTS], TMPTCXO3[TEMP_POINTS],
    TMPTCXO4[TEMP_POINTS];
extern int8_t TMPRXGAIN[TEMP_POINTS];
extern int8_t TMPSSBHI10[TEMP_POINTS], TMPSSBHI20[TEMP_POINTS], TMPSSBHI30[TEMP_POINTS];
extern int8_t TMPSSBLO10[TEMP_POINTS], TMPSSBLO20[TEMP_POINTS], TMPSSBLO30[TEMP_POINTS];
extern int8_t TMPAMHI10[TEMP_POINTS], TMPAMHI20[TEMP_POINTS], TMPAMHI30[TEMP_POINTS];
extern int8_t TMPAMLO10[TEMP_POINTS], TMPAMLO20[TEMP_POINTS], TMPAMLO30[TEMP_POINTS];
extern int8_t TMPREVALC10[TEMP_POINTS], TMPREVALC20[TEMP_POINTS], TMPREVALC30[TEMP_POINTS];
extern int8_t TMPSTGHI10[TEMP_POINTS], TMPSTGHI20[TEMP_POINTS], TMPSTGHI30[TEMP_POINTS];
extern int8_t TMPSTGLO10[TEMP_POINTS], TMPSTGLO20[TEMP_POINTS], TMPSTGLO30[TEMP_POINTS];
extern int8_t TMPATGHI10[TEMP_POINTS], TMPATGHI20[TEMP_POINTS], TMPATGHI30[TEMP_POINTS];
extern int8_t TMPATGLO10[TEMP_POINTS], TMPATGLO20[TEMP_POINTS], TMPATGLO30[TEMP_POINTS];

// TEMP_ITEMS lists them in their fixed order.

// Option settings, second group (service and factory mode).
extern uint8_t VCCCHECK1;
extern uint8_t VCCCHECK2;
extern uint8_t TCXOSEL;
extern uint8_t CWPITCH;
extern uint8_t AFSKMD;
extern uint8_t TTYSFTB;
extern uint8_t TTYCDSPB;
extern int16_t PKTOFFW;  // Hz
extern uint8_t PKTTONEB;
extern uint8_t TXRENGE;
extern uint8_t RXRENGE;
extern int16_t LSBCAROFF;  // Hz
extern int16_t USBCAROFF;  // Hz
extern int8_t CLAROFF;
extern uint8_t FUNC1SW, FUNC2SW, FUNC3SW;
extern uint8_t LCDTESTSW;

// Option settings, first group.
extern int16_t RSCOMPORT;  // 0 = COM1, 1 = COM2; only the low byte is in the image
extern uint8_t SELCALID[4];
extern uint8_t SELCALMR0[4], SELCALMR1[4], SELCALMR2[4], SELCALMR3[4], SELCALMR4[4];
extern uint8_t SELCALMR5[4], SELCALMR6[4], SELCALMR7[4], SELCALMR8[4], SELCALMR9[4];
extern uint8_t TELCALFM;
extern uint8_t TELCALMR0[16], TELCALMR1[16], TELCALMR2[16], TELCALMR3[16], TELCALMR4[16];
extern uint8_t TELCALMR5[16], TELCALMR6[16], TELCALMR7[16], TELCALMR8[16], TELCALMR9[16];
extern uint8_t KILLSYSON;
extern uint8_t KILLSYSID[8];
extern uint8_t VOXGAIN;
extern uint8_t VOXDELAY;
extern uint8_t CWDELAY;
extern uint8_t TUNERUNIT;
extern uint8_t SCMBUNIT;
extern uint8_t SELCALUNIT;
extern uint8_t TOTTIME;
extern uint8_t SELSAVETM;
extern uint8_t SELPRITM;
extern uint8_t SELHOLDTM;
extern uint8_t SELSUBLK;
extern uint8_t SELGRPLK;
extern uint8_t SELALLLK;
extern uint8_t BEEPSEL;
extern uint8_t NBSEL;
extern uint8_t POSAVETM;
extern uint8_t POHOLDTM;
extern uint8_t SPSELECT;

constexpr int MEMORY_COUNT = 10;
// SELCALMR0..9 and TELCALMR0..9 by memory number, for the option items.
extern uint8_t* const SELCAL_MEMORIES[MEMORY_COUNT];
extern uint8_t* const TELCAL_MEMORIES[MEMORY_COUNT];

// Every field back to its start-up default (start-up and tests); the defaults
// are a column of the option, factory and temperature tables.
void init_settings_block();

// A serial ID (SERIAL_ID_DIGITS bytes, as HARDNOID) as every screen and file
// name shows it: one hexadecimal digit a byte, '?' for a byte no digit can be.
std::string serial_id_text(const uint8_t* id);
