/* Colour values and the 256-colour palette. */
#include "render/colours.h"

int ColourOf(uint32_t value, Rgb *rgb)
{
    uint32_t kind = value >> 24;
    if (kind != 0 && kind != 2)
        return 0;
    rgb->red = (unsigned char)(value & 0xFF);
    rgb->green = (unsigned char)((value >> 8) & 0xFF);
    rgb->blue = (unsigned char)((value >> 16) & 0xFF);
    return 1;
}

static const int k_cubeLevels[6] = {0, 95, 135, 175, 215, 255};

static int NearestLevel(int channel)
{
    int best = 0;
    for (int i = 1; i < 6; i++) {
        int d = channel - k_cubeLevels[i], b = channel - k_cubeLevels[best];
        if (d * d < b * b)
            best = i;
    }
    return best;
}

static int Distance(Rgb rgb, int r, int g, int b)
{
    int dr = rgb.red - r, dg = rgb.green - g, db = rgb.blue - b;
    return dr * dr + dg * dg + db * db;
}

int NearestOf256(Rgb rgb)
{
    /* The cube's channels are independent: the nearest level of each. */
    int r = NearestLevel(rgb.red), g = NearestLevel(rgb.green), b = NearestLevel(rgb.blue);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = Distance(rgb, k_cubeLevels[r], k_cubeLevels[g], k_cubeLevels[b]);
    for (int i = 0; i < 24; i++) {
        int grey = 8 + 10 * i;
        int d = Distance(rgb, grey, grey, grey);
        if (d < bestDistance) {
            best = 232 + i;
            bestDistance = d;
        }
    }
    return best;
}

int IsBold(const StyleEntry *style) { return style->weight >= 600; }
