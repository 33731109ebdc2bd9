package org.example.inventory;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

/**
 * A stock of items, each with a name and a quantity. Quantities never go
 * below zero: a removal of more than is there fails.
 */
public final class Stock {
    private final List<Item> items = new ArrayList<>();

    /* One line of the stock; a record keeps it immutable. */
    public record Item(String name, int quantity) {
        public Item {
            Objects.requireNonNull(name);
            if (quantity < 0) throw new IllegalArgumentException("negative");
        }
    }

    public synchronized void add(String name, int quantity) {
        for (int i = 0; i < items.size(); i++) {
            Item it = items.get(i);
            if (it.name().equals(name)) {
                items.set(i, new Item(name, it.quantity() + quantity));
                return;
            }
        }
        items.add(new Item(name, quantity)); // a new line at the end
    }

    public boolean remove(String name, int quantity) {
        var found = items.stream().filter(it -> it.name().equals(name)).findFirst();
        if (found.isEmpty() || found.get().quantity() < quantity) {
            return false;
        }
        add(name, -quantity);
        return true;
    }

    @Override
    public String toString() {
        StringBuilder out = new StringBuilder();
        for (Item it : items) {
            out.append(it.name()).append(": ").append(it.quantity()).append('\n');
        }
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        Stock s = new Stock();
        s.add("bolts", 40);
        System.out.println(s.remove("bolts", 50) ? "taken" : "not enough");
        Object o = null;
        assert o == null : "no object";
        System.out.print("""
            stock "report" done
            """);
    }
}
