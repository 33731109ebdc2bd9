/* Colour values and the 256-colour palette. */
#include "render/colours.h"

#include <math.h>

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

/* --- perceived difference -------------------------------------------------------- */

struct Lab {
    double l, a, b;
};

static double Linear(int channel)
{
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

static double LabPart(double t)
{
    return t > 216.0 / 24389.0 ? cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

/* sRGB to CIE L*a*b* under D65. */
static Lab LabOf(int red, int green, int blue)
{
    double r = Linear(red), g = Linear(green), b = Linear(blue);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    double fx = LabPart(x), fy = LabPart(y), fz = LabPart(z);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

static const double k_pi = 3.14159265358979323846;

static double Degrees(double radians) { return radians * 180.0 / k_pi; }
static double Radians(double degrees) { return degrees * k_pi / 180.0; }

/* CIEDE2000: the difference people see between two colours. */
static double Difference(Lab x, Lab y)
{
    double c1 = hypot(x.a, x.b), c2 = hypot(y.a, y.b), mean = (c1 + c2) / 2.0;
    double m7 = pow(mean, 7.0);
    double g = 0.5 * (1.0 - sqrt(m7 / (m7 + pow(25.0, 7.0))));
    double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    double cp1 = hypot(a1, x.b), cp2 = hypot(a2, y.b);
    double h1 = cp1 == 0 ? 0 : fmod(Degrees(atan2(x.b, a1)) + 360.0, 360.0);
    double h2 = cp2 == 0 ? 0 : fmod(Degrees(atan2(y.b, a2)) + 360.0, 360.0);
    double dl = y.l - x.l, dc = cp2 - cp1, dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    double dH = 2.0 * sqrt(cp1 * cp2) * sin(Radians(dh / 2.0));
    double lMean = (x.l + y.l) / 2.0, cMean = (cp1 + cp2) / 2.0, hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (fabs(h1 - h2) <= 180)
            hMean /= 2.0;
        else
            hMean = h1 + h2 < 360 ? (hMean + 360.0) / 2.0 : (hMean - 360.0) / 2.0;
    }
    double t = 1.0 - 0.17 * cos(Radians(hMean - 30)) + 0.24 * cos(Radians(2 * hMean)) +
               0.32 * cos(Radians(3 * hMean + 6)) - 0.20 * cos(Radians(4 * hMean - 63));
    double l50 = (lMean - 50) * (lMean - 50);
    double sl = 1.0 + 0.015 * l50 / sqrt(20.0 + l50);
    double sc = 1.0 + 0.045 * cMean, sh = 1.0 + 0.015 * cMean * t;
    double c7 = pow(cMean, 7.0);
    double rt = -2.0 * sqrt(c7 / (c7 + pow(25.0, 7.0))) *
                sin(Radians(60.0 * exp(-pow((hMean - 275.0) / 25.0, 2.0))));
    double tl = dl / sl, tc = dc / sc, th = dH / sh;
    return sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

/* A colour whose chroma is below this is a grey to the eye. */
static const double k_greyChroma = 6.0;

void PaletteColour256(int index, Rgb *rgb)
{
    if (index >= 232) {
        unsigned char level = (unsigned char)(8 + 10 * (index - 232));
        *rgb = Rgb{level, level, level};
        return;
    }
    int cube = index - 16;
    *rgb = Rgb{(unsigned char)k_cubeLevels[cube / 36], (unsigned char)k_cubeLevels[cube / 6 % 6],
               (unsigned char)k_cubeLevels[cube % 6]};
}

double PerceivedDifference(Rgb x, Rgb y)
{
    return Difference(LabOf(x.red, x.green, x.blue), LabOf(y.red, y.green, y.blue));
}

int IsGrey(Rgb rgb)
{
    Lab lab = LabOf(rgb.red, rgb.green, rgb.blue);
    return hypot(lab.a, lab.b) < k_greyChroma;
}

/* The cube's colours and the grey ramp (not the first 16, which each
 * terminal sets as it likes), by perceived difference; a grey only for a
 * grey, so a muted green stays green. */
int NearestOf256(Rgb rgb)
{
    Lab target = LabOf(rgb.red, rgb.green, rgb.blue);
    int grey = hypot(target.a, target.b) < k_greyChroma;
    int best = 16;
    double bestDifference = 1e9;
    for (int i = 16; i < 256; i++) {
        Rgb candidate;
        PaletteColour256(i, &candidate);
        if (!grey && IsGrey(candidate))
            continue;
        double d = Difference(target, LabOf(candidate.red, candidate.green, candidate.blue));
        if (d < bestDifference) {
            best = i;
            bestDifference = d;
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
