/**
 * cache.ts - a least-recently-used cache with a size limit and expiry.
 */

export interface Entry<V> {
  value: V;
  expires: number; // milliseconds since the epoch
}

type Clock = () => number;

/* A Map keeps its keys in insertion order, so the first key is always the
   least recently used one: a hit deletes and re-inserts its key. */
export class LruCache<K, V> {
  private readonly entries = new Map<K, Entry<V>>();

  constructor(
    private readonly limit: number,
    private readonly ttl: number,
    private readonly now: Clock = Date.now,
  ) {
    if (limit <= 0 || Number.isNaN(limit)) {
      throw new RangeError(`limit must be positive, not ${limit}`);
    }
  }

  get size(): number {
    return this.entries.size;
  }

  get(key: K): V | undefined {
    const entry = this.entries.get(key);
    if (entry === undefined) return undefined;
    if (entry.expires <= this.now()) {
      this.entries.delete(key);
      return undefined;
    }
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  set(key: K, value: V): void {
    this.entries.delete(key);
    this.entries.set(key, { value, expires: this.now() + this.ttl });
    while (this.entries.size > this.limit) {
      const oldest = this.entries.keys().next().value as K;
      this.entries.delete(oldest);
    }
  }
}

const cache = new LruCache<string, number>(2, Infinity);
cache.set("a", 1);
cache.set('b', 2);
cache.get("a");
cache.set("c", 3); // evicts "b"
console.log(cache.get("b") ?? "gone", typeof cache.get("a") === "number");
