#!/usr/bin/env tclsh
# wc.tcl - count the lines, words and characters of files, like wc.

proc count {channel} {
    set lines 0
    set words 0
    set chars 0
    while {[gets $channel line] >= 0} {
        incr lines
        incr chars [expr {[string length $line] + 1}]
        # A word is a run of characters that are not white space.
        incr words [llength [regexp -all -inline {\S+} $line]]
    }
    return [list $lines $words $chars]
}

proc report {counts name} {
    lassign $counts l w c
    puts [format "%7d %7d %7d %s" $l $w $c $name]
}

set total {0 0 0}
if {[llength $argv] == 0} {
    report [count stdin] ""
    exit 0
}
foreach file $argv {
    if {[catch {open $file r} channel]} {
        puts stderr "wc.tcl: $channel"
        continue
    }
    set counts [count $channel]
    close $channel
    report $counts $file
    set total [lmap a $total b $counts {expr {$a + $b}}]
}
if {[llength $argv] > 1} {
    report $total total
}
