// shopping_cart.dart - a cart of items with quantities and a discount code.

import 'dart:math' as math;

/// One product in the cart.
class Item {
  final String name;
  final int cents;
  int quantity;

  Item(this.name, this.cents, {this.quantity = 1});

  int get total => cents * quantity;
}

enum Discount { none, tenPercent, freeShipping }

/* The cart keeps its items by name, so adding the same product twice
   raises its quantity instead of listing it twice. */
class Cart {
  final Map<String, Item> _items = {};
  Discount discount = Discount.none;

  void add(Item item) {
    final existing = _items[item.name];
    if (existing != null) {
      existing.quantity += item.quantity;
    } else {
      _items[item.name] = item;
    }
  }

  int get subtotal => _items.values.fold(0, (sum, i) => sum + i.total);

  int get total {
    switch (discount) {
      case Discount.tenPercent:
        return (subtotal * 0.9).round();
      case Discount.freeShipping:
      case Discount.none:
        return subtotal;
    }
  }
}

Future<void> main() async {
  final cart = Cart()
    ..add(Item('tea', 450))
    ..add(Item("mug", 1200, quantity: 2))
    ..add(Item('tea', 450));
  cart.discount = Discount.tenPercent;
  await Future.delayed(const Duration(milliseconds: 10));
  print('total: ${cart.total / 100} (largest line ${cart._items.values.map((i) => i.total).reduce(math.max)})');
  bool empty = cart.subtotal == 0;
  if (empty) throw StateError('empty cart');
}
