// Guards: a comment opened at the start of a run of punctuation takes the
// whole run and looks for its End only after its Beginning. '/**/' closes
// at once, and '/**//' at its '*/', leaving a '/'; '/*/' stays open, its
// '*' serving one delimiter only, and so does '/*//' (the '//' inside the
// run opens nothing); in '/*x*/' the run is '/*' alone.
int a; /**/ int b; /**// int c;
int d; /*/ int e; */ int f;
int g; /*// int h; */ int i;
int j; /*x*/ int k;
