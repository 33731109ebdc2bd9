/**
 * debounce.js - run a function once calls to it have paused.
 *
 * A burst of calls within `wait` milliseconds becomes one call, made with
 * the arguments of the last call of the burst.
 */

import { performance as perf } from "node:perf_hooks";

export function debounce(fn, wait = 100) {
  let timer = null;
  let lastArgs = [];

  function debounced(...args) {
    lastArgs = args;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      fn.apply(this, lastArgs);
    }, wait);
  }

  // Cancels a pending call, if there is one.
  debounced.cancel = () => {
    clearTimeout(timer);
    timer = null;
  };
  return debounced;
}

class SearchBox {
  #input;
  #results = new Map();

  constructor(input, search) {
    this.#input = input;
    this.onType = debounce(async () => {
      const query = this.#input.value.trim();
      if (query.length < 2 || this.#results.has(query)) return;
      try {
        const hits = await search(query);
        this.#results.set(query, hits);
        console.log(`${hits.length} hits for "${query}"`);
      } catch (err) {
        console.error("search failed:", err?.message ?? err);
      } finally {
        /* keep the box responsive whatever happened */
        this.#input.focus();
      }
    }, 250);
  }

  static get version() {
    return "1.2.0";
  }
}

const box = new SearchBox({ value: " gensyn ", trim() { return this.value; } }, async (q) => [q]);
for (const word of ["a", "bb", 'ccc']) {
  if (typeof word === "string" && word.length > 0x1) box.onType(word);
}
console.log(`set up in ${(perf.now() / 1000).toFixed(3)} s`);

export default SearchBox;
