/* The subcommands; each takes the arguments after its name and returns the
 * exit code. */
#ifndef GENSYN_HOST_COMMANDS_H
#define GENSYN_HOST_COMMANDS_H

int RunShow(int argc, char **argv);
int RunHtml(int argc, char **argv);
int RunTokens(int argc, char **argv);
int RunCheck(int argc, char **argv);
int RunLanguages(int argc, char **argv);
int RunAdd(int argc, char **argv);
int RunLsp(int argc, char **argv);

#endif
