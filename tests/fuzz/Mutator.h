/*
 * Turns a seed string into a damaged copy by one to four random edits, each made on the result of
 * the one before. The choices come from a single 64-bit state that moves on with each draw, so a
 * run repeats only if the seed number, the inputs and the order of calls are the same. Adding or
 * removing one draw changes everything after it.
 */
#pragma once
// A small, seeded byte mutator: flips, splices and the values that have hurt readers before
// (numbers out of range, wrong kinds, deep nesting, paths out of their folder).
#include <cstdint>
#include <string>
#include <vector>

namespace bw::fuzz {

class Mutator {
  public:
    explicit Mutator(uint64_t seed) : state_(seed) {}

    // The step added to the state is odd, so the state passes through all 2^64 values before it
    // repeats, and a seed of 0 works too. The multiplications wrap, as unsigned arithmetic allows.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n = 0 it gives 0 without a draw, so the state stays where it was.
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }

    // One to four mutations of seed, some borrowing from the other seeds.
    std::string mutate(const std::string& seed, const std::vector<std::string>& others) {
        std::string s = seed;
        const size_t rounds = 1 + below(4);
        for (size_t r = 0; r < rounds; ++r)
            once(s, others);
        return s;
    }

  private:
    void once(std::string& s, const std::vector<std::string>& others) {
        // The first eight entries must stay numbers and stay first: case 7 picks its replacement
        // with below(8).
        static const char* const tokens[] = {
            "1e400",
            "-1e400",
            "1e-50",
            "1e39",
            "99999999999",
            "-2147483649",
            "2147483648",
            "18446744073709551616",
            "-0",
            "0.0",
            "NaN",
            "inf",
            "null",
            "true",
            "\"\"",
            "[]",
            "{}",
            "\"../../etc/passwd\"",
            "\"/etc/passwd\"",
            "\"\\u0000\"",
            "\xff\xfe",
            "\"",
            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
            "{\"a\":",
            ",",
            ":",
            "\n",
            "\"name\"",
            "\"type\"",
            "\"prefab\"",
            "\"children\"",
            "\"components\"",
            "=",
            "[x]",
            "\"\"\"",
            "'",
        };
        const size_t nTokens = sizeof tokens / sizeof tokens[0];
        // The + 1 lets an insertion land after the last byte, and keeps the bound above zero for
        // an empty string.
        const size_t at = below(s.size() + 1);
        switch (below(9)) {
            case 0:
                if (!s.empty()) s[below(s.size())] ^= char(1u << below(8));
                break;
            case 1:
                if (!s.empty()) s[below(s.size())] = char(next());
                break;
            case 2:
            case 3:
                s.insert(at, tokens[below(nTokens)]);
                break;
            case 4: {
                // Never reaches past the end: with 10 bytes and at = 7, three remain and below(4)
                // gives 0 to 3.
                const size_t len =
                    below(std::min<size_t>(s.size() - std::min(at, s.size()), 64) + 1);
                s.erase(std::min(at, s.size()), len);
                break;
            }
            case 5: {
                if (s.empty()) break;
                const size_t from = below(s.size());
                const size_t len = below(std::min<size_t>(s.size() - from, 256) + 1);
                s.insert(at, s.substr(from, len));
                break;
            }
            case 6: {
                if (others.empty()) break;
                const std::string& o = others[below(others.size())];
                if (o.empty()) break;
                const size_t from = below(o.size());
                s.insert(at, o.substr(from, below(std::min<size_t>(o.size() - from, 256) + 1)));
                break;
            }
            case 7: {
                // Replace a number with a hostile one.
                size_t p = s.find_first_of("0123456789", at);
                if (p == std::string::npos) break;
                // A sign before the first digit stays: in "-12.5," the run is "12.5", so "-1e400"
                // in its place gives "--1e400,".
                size_t e = s.find_first_not_of("0123456789.eE+-", p);
                s.replace(p, (e == std::string::npos ? s.size() : e) - p, tokens[below(8)]);
                break;
            }
            default: {
                // Nesting, now and then far deeper than any real file.
                const size_t depth = below(4) == 0 ? 100000 : 1 + below(200);
                s.insert(at, std::string(depth, below(2) ? '[' : '{'));
                break;
            }
        }
    }

    uint64_t state_;
};

}  // namespace bw::fuzz
