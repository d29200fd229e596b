/*
 * Ties each temperature table of the settings block to its label, its variable name and its place
 * in the radio image. The rows point at the live arrays, so code that goes through TEMP_ITEMS,
 * such as the image layout, reads and changes the settings themselves. The allowed range of a
 * correction is also put into words here.
 */
#include "radio/temperature_items.h"

#include <cstdio>

#include "radio/settings_block.h"

// A row k lies at TEMP_AREA_FIRST + TEMP_POINTS * k.
#define TEMP_ROW(label, table, k) \
    { label, #table, table, static_cast<uint16_t>(TEMP_AREA_FIRST + TEMP_POINTS * (k)) }

// The last argument fixes a row's image offset, so it must be unique: two equal ones would share
// the same bytes. Fewer rows than TEMP_ROWS would compile but leave entries with a null table.
const TempItem TEMP_ITEMS[TEMP_ROWS] = {
    TEMP_ROW("DTCXO1:", TMPTCXO1, 0),         TEMP_ROW("DTCXO2:", TMPTCXO2, 1),
    TEMP_ROW("DTCXO3:", TMPTCXO3, 2),         TEMP_ROW("DTCXO4:", TMPTCXO4, 3),
    TEMP_ROW("Rx Gain:", TMPRXGAIN, 4),       TEMP_ROW("SSB Hi00-10:", TMPSSBHI10, 5),
    TEMP_ROW("SSB Hi10-20:", TMPSSBHI20, 6),  TEMP_ROW("SSB Hi20-30:", TMPSSBHI30, 7),
    TEMP_ROW("SSB Lo00-10:", TMPSSBLO10, 8),  TEMP_ROW("SSB Lo10-20:", TMPSSBLO20, 9),
    TEMP_ROW("SSB Lo20-30:", TMPSSBLO30, 10), TEMP_ROW("AM Hi00-10:", TMPAMHI10, 11),
    TEMP_ROW("AM Hi10-20:", TMPAMHI20, 12),   TEMP_ROW("AM Hi20-30:", TMPAMHI30, 13),
    TEMP_ROW("AM Lo00-10:", TMPAMLO10, 14),   TEMP_ROW("AM Lo10-20:", TMPAMLO20, 15),
    TEMP_ROW("AM Lo20-30:", TMPAMLO30, 16),   TEMP_ROW("REV 00-10:", TMPREVALC10, 17),
    TEMP_ROW("REV 10-20:", TMPREVALC20, 18),  TEMP_ROW("REV 20-30:", TMPREVALC30, 19),
    TEMP_ROW("S G Hi00-10:", TMPSTGHI10, 20), TEMP_ROW("S G Hi10-20:", TMPSTGHI20, 21),
    TEMP_ROW("S G Hi20-30:", TMPSTGHI30, 22), TEMP_ROW("S G Lo00-10:", TMPSTGLO10, 23),
    TEMP_ROW("S G Lo10-20:", TMPSTGLO20, 24), TEMP_ROW("S G Lo20-30:", TMPSTGLO30, 25),
    TEMP_ROW("A G Hi00-10:", TMPATGHI10, 26), TEMP_ROW("A G Hi10-20:", TMPATGHI20, 27),
    TEMP_ROW("A G Hi20-30:", TMPATGHI30, 28), TEMP_ROW("A G Lo00-10:", TMPATGLO10, 29),
    TEMP_ROW("A G Lo10-20:", TMPATGLO20, 30), TEMP_ROW("A G Lo20-30:", TMPATGLO30, 31),
};

#undef TEMP_ROW

// The + flag prints the sign of positive limits too.
std::string temp_range_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%+d to %+d", TEMP_LOW, TEMP_HIGH);
    return text;
}
