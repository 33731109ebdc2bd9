/* Guards: CR LF line breaks. The CR belongs to the break, so a line
 * comment ends before it and a keyword at the end of a line is still
 * whole; a lone CR inside a line is text. */
int a; // a line comment
return
char c = 'x';	/* a CR here: */
int b;
