/* Guards: a line comment (an empty End entry) ends at its line's end, also
 * when it ends in a delimiter, in a blank or in a keyword, or is empty; a
 * block comment opened inside it does not reach the next line. */
int a; // a comment
int b; // ends in a keyword: int
int c; // opens /* but does not go on
int d; //
int e; // ends in a blank 
int f; /* a block comment
          runs on */ int g;
