<?php
declare(strict_types=1);

/**
 * Guestbook: stores short messages in a JSON file, newest first.
 */
namespace App\Guestbook;

final class Book
{
    private const LIMIT = 100; // messages kept

    public function __construct(private readonly string $path)
    {
    }

    /** @return array<int, array{name: string, text: string}> */
    public function messages(): array
    {
        if (!is_file($this->path)) {
            return [];
        }
        $data = json_decode(file_get_contents($this->path), true);
        return is_array($data) ? $data : [];
    }

    public function add(string $name, string $text): void
    {
        # Empty fields are refused rather than stored.
        if (trim($name) === '' || trim($text) === '') {
            throw new \InvalidArgumentException("name and text are required");
        }
        $all = $this->messages();
        array_unshift($all, ['name' => $name, 'text' => $text]);
        $all = array_slice($all, 0, self::LIMIT);
        file_put_contents($this->path, json_encode($all), LOCK_EX);
    }
}

/* The page itself: a form and the list. */
$book = new Book(__DIR__ . '/book.json');
if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    try {
        $book->add($_POST['name'] ?? '', $_POST['text'] ?? '');
    } catch (\InvalidArgumentException $e) {
        echo "<p>{$e->getMessage()}</p>";
    }
}
foreach ($book->messages() as $i => $message) {
    $kind = match (true) {
        $i === 0 => 'newest',
        default => 'older',
    };
    printf("<li class=\"%s\">%s</li>\n", $kind, htmlspecialchars($message['text']));
}
