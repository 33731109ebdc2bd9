/* Whether the terminal's background is dark or light: from COLORFGBG, else
 * by asking the terminal itself (OSC 11), briefly, and only when standard
 * input and output are the terminal. */
#ifndef GENSYN_HOST_BACKGROUND_H
#define GENSYN_HOST_BACKGROUND_H

enum Background { BACKGROUND_UNKNOWN, BACKGROUND_DARK, BACKGROUND_LIGHT };

Background TerminalBackground(void);

/* The background an OSC 11 answer names ("rgb:RRRR/GGGG/BBBB", 1 to 4
 * hex digits each), or BACKGROUND_UNKNOWN. */
Background BackgroundOfAnswer(const char *answer);

#endif
