// Bank.swift - accounts with deposits, withdrawals and an audit trail.

import Foundation

/// The ways a transaction can fail.
enum BankError: Error {
    case insufficientFunds(needed: Int)
    case closed
}

protocol Auditable {
    var trail: [String] { get }
}

/* An account holds its balance in cents, so sums stay exact; it is a
   class because several owners share one account. */
final class Account: Auditable {
    let owner: String
    private(set) var balance = 0
    private(set) var trail: [String] = []
    var isOpen = true {
        didSet { trail.append(isOpen ? "reopened" : "closed") }
    }

    init(owner: String) {
        self.owner = owner
    }

    func deposit(_ cents: Int) throws {
        guard isOpen else { throw BankError.closed }
        balance += cents
        trail.append("deposit \(cents)")
    }

    func withdraw(_ cents: Int) throws {
        guard isOpen else { throw BankError.closed }
        if cents > balance {
            throw BankError.insufficientFunds(needed: cents - balance)
        }
        balance -= cents
        trail.append("withdraw \(cents)")
    }
}

let account = Account(owner: "Ada")
do {
    try account.deposit(10_000)
    try account.withdraw(12_500)
} catch BankError.insufficientFunds(let needed) {
    print("short by \(needed) cents")
} catch {
    print("failed: \(error)")
}
for (i, line) in account.trail.enumerated() where i < 10 {
    print(i, line)
}
#if DEBUG
print("balance:", account.balance, account.isOpen ? "open" : "closed", nil as Int?)
#endif
