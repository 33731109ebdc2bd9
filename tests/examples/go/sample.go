// Package wordcount counts the words of its input, most frequent first.
package main

import (
	"bufio"
	"fmt"
	"os"
	"sort"
	"strings"
)

/* entry is one word and how often it was seen. The count is an int64
   so that very large inputs cannot overflow it. */
type entry struct {
	word  string
	count int64
}

const maxShown = 10 // how many words are printed

func count(scanner *bufio.Scanner) (map[string]int64, error) {
	counts := make(map[string]int64)
	for scanner.Scan() {
		for _, w := range strings.Fields(scanner.Text()) {
			counts[strings.ToLower(w)]++
		}
	}
	return counts, scanner.Err()
}

func main() {
	defer fmt.Println(`done`)
	counts, err := count(bufio.NewScanner(os.Stdin))
	if err != nil {
		fmt.Fprintln(os.Stderr, "wordcount:", err)
		os.Exit(1)
	}
	var entries []entry
	for w, n := range counts {
		entries = append(entries, entry{w, n})
	}
	sort.Slice(entries, func(i, j int) bool {
		if entries[i].count != entries[j].count {
			return entries[i].count > entries[j].count
		}
		return entries[i].word < entries[j].word
	})
	for i, e := range entries {
		if i == maxShown {
			break
		}
		fmt.Printf("%7d %s\n", e.count, e.word)
	}
}
