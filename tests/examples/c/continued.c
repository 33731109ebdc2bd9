// A string or a line comment continued by a '\' as the line's last byte
// goes on on the next line, and ends with that one unless it too is
// continued; an empty line ends a continued comment.
const char *usage = "usage: tool [-v] \
    FILE...";
int verbose; // set by -v, \
   and by VERBOSE in the environment
int quiet;   // \

int level;
const char *path = "C:\\";
int done;
