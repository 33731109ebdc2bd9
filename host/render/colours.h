/* Reading the module's style records: Windows colour values, which
 * attributes show on blanks, and the nearest colours of a terminal's palettes. */
#ifndef GENSYN_HOST_COLOURS_H
#define GENSYN_HOST_COLOURS_H

#include <stdint.h>

#include "../../include/gensyn.h"

struct Rgb {
    unsigned char red, green, blue;
};

/* 0x00BBGGRR (and the palette-relative 0x02BBGGRR) as a colour; 0 for
 * CLR_DEFAULT, CLR_NONE and every other value that names no colour. */
int ColourOf(uint32_t value, Rgb *rgb);

/* The nearest colour of the 256-colour palette's cube and grey ramp, as
 * people see it; a grey only for a grey. */
int NearestOf256(Rgb rgb);
/* The colour of the 256-colour palette's entry (16 to 255). */
void PaletteColour256(int index, Rgb *rgb);
/* The CIEDE2000 difference of two colours. */
double PerceivedDifference(Rgb x, Rgb y);
/* Whether people see the colour as a grey. */
int IsGrey(Rgb rgb);

/* The SGR colour (30-37, 90-97) of the 16 nearest the colour. */
int NearestOf16(Rgb rgb);

int IsBold(const StyleEntry *style);

/* What both renderers need to know of a style to choose one for a token. */
struct StyleLook {
    int plain;    /* nothing of its own to draw */
    int onBlanks; /* blanks look different from plain ones: a background, an
                   * underline or a strike-out shows on them */
};

enum { PLAIN_STYLE = -1 };

/* The style a token of tokenStyle is drawn in: PLAIN_STYLE for one outside
 * the table or with nothing to draw; current for blanks that look the same
 * in the style they belong to, so no switch is written for them. */
static inline int DrawnStyle(int32_t tokenStyle, const StyleLook *looks, int32_t count,
                             int current)
{
    if (tokenStyle < 0 || tokenStyle >= count)
        return PLAIN_STYLE;
    if (tokenStyle == STYLE_SPACE && !looks[tokenStyle].onBlanks)
        return current;
    return looks[tokenStyle].plain ? PLAIN_STYLE : tokenStyle;
}

#endif
