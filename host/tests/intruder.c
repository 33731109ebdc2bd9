/* A shared object that says when it runs: what another user could put in
 * a cache folder they can write. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void Ran(void)
{
    const char *mark = getenv("GENSYN_INTRUDER_MARK");
    if (mark != NULL)
        close(open(mark, O_WRONLY | O_CREAT, 0600));
}
