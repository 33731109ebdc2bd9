// word_count.cpp - counts the words of standard input, most frequent first.
//
// Build: c++ -std=c++20 -O2 word_count.cpp -o word_count

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace wc {

/* A word is a run of letters, digits and apostrophes; case is folded
   so that "The" and "the" count as one word. */
template <typename CharT>
constexpr bool is_word_char(CharT c) noexcept
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'';
}

class Counter final {
public:
    void add(const std::string &line)
    {
        std::string word;
        for (char c : line) {
            if (is_word_char(c)) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                ++counts_[word];
                word.clear();
            }
        }
        if (!word.empty())
            ++counts_[word];
    }

    auto sorted() const
    {
        std::vector<std::pair<std::string, long>> out(counts_.begin(), counts_.end());
        std::ranges::sort(out, [](const auto &a, const auto &b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        return out;
    }

private:
    std::map<std::string, long> counts_;
};

} // namespace wc

int main(int argc, char **argv)
{
    const std::size_t limit = argc > 1 ? std::stoul(argv[1]) : 10u;
    wc::Counter counter;
    for (std::string line; std::getline(std::cin, line);)
        counter.add(line);

    std::size_t shown = 0;
    for (const auto &[word, count] : counter.sorted()) {
        if (shown++ == limit)
            break;
        std::cout << count << '\t' << word << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
