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

/* By hue, not by distance: a soft green is nearer grey than green in RGB,
 * yet people see it as green. Greys by lightness; the bright half of the
 * palette for light colours. */
int NearestOf16(Rgb rgb)
{
    int high = rgb.red > rgb.green ? (rgb.red > rgb.blue ? rgb.red : rgb.blue)
                                   : (rgb.green > rgb.blue ? rgb.green : rgb.blue);
    int low = rgb.red < rgb.green ? (rgb.red < rgb.blue ? rgb.red : rgb.blue)
                                  : (rgb.green < rgb.blue ? rgb.green : rgb.blue);
    int bright = high > 204;
    if (high == 0 || (high - low) * 4 < high) { /* saturation below a quarter */
        if (high < 64)
            return 30;
        if (high < 160)
            return 90;
        return high < 230 ? 37 : 97;
    }
    double hue;
    int chroma = high - low;
    if (high == rgb.red)
        hue = 60.0 * (rgb.green - rgb.blue) / chroma;
    else if (high == rgb.green)
        hue = 60.0 * (rgb.blue - rgb.red) / chroma + 120.0;
    else
        hue = 60.0 * (rgb.red - rgb.green) / chroma + 240.0;
    if (hue < 0)
        hue += 360.0;
    /* Red, yellow, green, cyan, blue, magenta, each 60 degrees wide. */
    static const int k_hues[6] = {31, 33, 32, 36, 34, 35};
    int sector = (int)((hue + 30.0) / 60.0) % 6;
    return k_hues[sector] + (bright ? 60 : 0);
}
