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

struct OptionDef;
/* The options of show and of html: a configuration file holds both, each
 * command skipping the other's. */
extern const OptionDef g_showOptions[];
extern const OptionDef g_htmlOptions[];

#endif
