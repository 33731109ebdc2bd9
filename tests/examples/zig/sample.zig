//! fizzbuzz.zig - the classic, written to a buffer and flushed once.

const std = @import("std");

/// What to print for one number.
const Word = enum { fizz, buzz, fizzbuzz, number };

fn classify(n: u32) Word {
    if (n % 15 == 0) return .fizzbuzz;
    if (n % 3 == 0) return .fizz;
    if (n % 5 == 0) return .buzz;
    return .number;
}

pub fn main() !void {
    var buffer: [4096]u8 = undefined;
    var stream = std.io.fixedBufferStream(&buffer);
    const out = stream.writer();

    var i: u32 = 1;
    while (i <= 30) : (i += 1) {
        switch (classify(i)) {
            .fizz => try out.writeAll("Fizz\n"),
            .buzz => try out.writeAll("Buzz\n"),
            .fizzbuzz => try out.writeAll("FizzBuzz\n"),
            .number => try out.print("{d}\n", .{i}),
        }
    }
    const stdout = std.io.getStdOut().writer();
    try stdout.writeAll(stream.getWritten());
}

test "classify" {
    try std.testing.expectEqual(Word.fizzbuzz, classify(45));
    try std.testing.expect(classify(7) == .number);
    const maybe: ?u8 = null;
    try std.testing.expect(maybe == null and true);
}
