// Guards: a comment that closes in its own opening token. The End is looked
// for from the token's first byte, so a run such as '/**/' closes at once,
// and so does '/*/', whose '*' serves both delimiters; in '/*x*/' the run is
// '/*' alone, so the comment goes on to the '*/' after 'x'.
int a; /**/ int b;
int c; /*/ int d;
int e; /*x*/ int f;
