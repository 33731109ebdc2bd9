/* Learning the terminal's background. */
#include "render/background.h"

#include <stdlib.h>
#include <string.h>

#include "os/host_os.h"

/* Long enough for a terminal on the same machine or over ssh nearby; a
 * terminal that never answers costs no more. */
enum { ANSWER_WAIT_MS = 100 };

/* "fg;bg" or "fg;default;bg", in the 16 colours: 0-6 and 8 are dark. */
static Background FromColorFgBg(const char *value)
{
    const char *last = strrchr(value, ';');
    if (last == NULL || last[1] < '0' || last[1] > '9')
        return BACKGROUND_UNKNOWN;
    char *end;
    long colour = strtol(last + 1, &end, 10);
    if (*end != '\0' || colour > 15)
        return BACKGROUND_UNKNOWN;
    return colour <= 6 || colour == 8 ? BACKGROUND_DARK : BACKGROUND_LIGHT;
}

/* A channel of 1 to 4 hex digits, as a fraction of its full value. */
static int ReadChannel(const char **at, double *value)
{
    unsigned number = 0;
    int digits = 0;
    for (; digits < 4; digits++) {
        char c = (*at)[digits];
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            break;
        number = number * 16 + (unsigned)v;
    }
    if (digits == 0)
        return -1;
    *value = number / (double)((1u << (4 * digits)) - 1);
    *at += digits;
    return 0;
}

Background BackgroundOfAnswer(const char *answer)
{
    const char *at = strstr(answer, "]11;rgb:");
    if (at == NULL)
        return BACKGROUND_UNKNOWN;
    at += 8;
    double red, green, blue;
    if (ReadChannel(&at, &red) != 0 || *at++ != '/' || ReadChannel(&at, &green) != 0 ||
        *at++ != '/' || ReadChannel(&at, &blue) != 0)
        return BACKGROUND_UNKNOWN;
    /* Dark below the middle grey's relative luminance, about 0.18. */
    double luminance = 0.2126 * red * red + 0.7152 * green * green + 0.0722 * blue * blue;
    return luminance < 0.18 ? BACKGROUND_DARK : BACKGROUND_LIGHT;
}

/* The answer is complete once the terminal has answered the attributes
 * query sent after it: every terminal answers that one, in order, so one
 * that ignores OSC 11 costs no wait. */
static int AnswerComplete(const char *answer, size_t length)
{
    const char *attributes = strstr(answer, "\x1b[?");
    return attributes && memchr(attributes, 'c', length - (size_t)(attributes - answer)) != NULL;
}

Background TerminalBackground(void)
{
    const char *colours = getenv("COLORFGBG");
    if (colours && colours[0])
        return FromColorFgBg(colours);
    if (!HostIsTerminal(0) || !HostIsTerminal(1))
        return BACKGROUND_UNKNOWN;
    char answer[256];
    if (HostAskTerminal("\x1b]11;?\x1b\\\x1b[c", answer, sizeof answer, ANSWER_WAIT_MS,
                        AnswerComplete) <= 0)
        return BACKGROUND_UNKNOWN;
    return BackgroundOfAnswer(answer);
}
