/* Strings: a comment delimiter inside one opens nothing, an escaped quote
 * does not end it, a string left open ends with its line, and a comment
 * right after punctuation opens there. */
const char *glob = "src/*.c"; int n;
const char *quote = "say \"//\" here", c = '"', e = '\'';
puts("unclosed /* string
int after; // the string ended with its line
f();// note
x = (1 << 0)/* flag */ + 1;
char *Int = "INT", *s = "a\\"; int z;
