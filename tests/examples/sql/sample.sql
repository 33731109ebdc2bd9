-- library.sql: a small lending library, its tables and two reports.

/* Members borrow copies of books; a copy is out while its loan has no
   return date. Fines are kept in cents to stay exact. */

CREATE TABLE member (
    member_id   INTEGER PRIMARY KEY,
    name        VARCHAR(80) NOT NULL,
    email       VARCHAR(120) UNIQUE,
    joined_on   DATE NOT NULL DEFAULT CURRENT_DATE
);

CREATE TABLE book (
    isbn        CHAR(13) PRIMARY KEY,
    title       VARCHAR(200) NOT NULL,
    published   SMALLINT CHECK (published BETWEEN 1450 AND 2100)
);

CREATE TABLE copy (
    copy_id     INTEGER PRIMARY KEY,
    isbn        CHAR(13) NOT NULL REFERENCES book (isbn)
);

CREATE TABLE loan (
    copy_id     INTEGER NOT NULL REFERENCES copy (copy_id),
    member_id   INTEGER NOT NULL REFERENCES member (member_id) ON DELETE CASCADE,
    lent_on     DATE NOT NULL,
    returned_on DATE,            -- NULL while the copy is out
    fine_cents  INTEGER DEFAULT 0 CHECK (fine_cents >= 0),
    PRIMARY KEY (copy_id, lent_on)
);

INSERT INTO member (member_id, name, email, joined_on)
VALUES (1, 'Mira Okafor', 'mira@example.org', DATE '2023-01-15'),
       (2, 'O''Brien, Pat', NULL, DATE '2023-03-02');

-- Copies out for more than 21 days, oldest first.
SELECT m.name, b.title, l.lent_on,
       CURRENT_DATE - l.lent_on AS days_out
  FROM loan AS l
  JOIN copy AS c ON c.copy_id = l.copy_id
  JOIN book AS b ON b.isbn = c.isbn
  JOIN member AS m ON m.member_id = l.member_id
 WHERE l.returned_on IS NULL
   AND l.lent_on < CURRENT_DATE - INTERVAL '21' DAY
 ORDER BY l.lent_on ASC;

-- Members who owe more than 5.00, with the total.
SELECT m.member_id, m.name, SUM(l.fine_cents) / 100.0 AS owed
  FROM member m
  LEFT JOIN loan l ON l.member_id = m.member_id
 GROUP BY m.member_id, m.name
HAVING SUM(l.fine_cents) > 500
 ORDER BY owed DESC;

BEGIN;
UPDATE loan SET returned_on = CURRENT_DATE, fine_cents = fine_cents + 50
 WHERE copy_id = 17 AND returned_on IS NULL;
COMMIT;
