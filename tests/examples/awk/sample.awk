#!/usr/bin/awk -f
# columns.awk - the widest value and the total of each numeric column of a
# whitespace-separated table; the first line holds the column names.

BEGIN {
    FS = "[ \t]+"
    OFS = "\t"
}

NR == 1 {
    for (i = 1; i <= NF; i++)
        name[i] = $i
    next
}

# Blank lines and comment lines of the data are skipped.
/^[ \t]*$/ || /^#/ { next }

{
    for (i = 1; i <= NF; i++) {
        if (length($i) > width[i])
            width[i] = length($i)
        if ($i ~ /^-?[0-9]+(\.[0-9]+)?$/)
            total[i] += $i
        else
            text[i] = 1
    }
    rows++
}

function show(i,    kind) {
    kind = (i in text) ? "text" : sprintf("%.2f", total[i])
    printf "%-12s %5d %s\n", name[i], width[i], kind
}

END {
    if (rows == 0) {
        print "no data" > "/dev/stderr"
        exit 1
    }
    for (i = 1; i in name; i++)
        show(i)
    print rows, "rows read from", FILENAME
}
