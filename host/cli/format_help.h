/* gensyn help format: the description format in short. */
#ifndef GENSYN_HOST_FORMAT_HELP_H
#define GENSYN_HOST_FORMAT_HELP_H

int PrintFormatHelp(void);

#endif
