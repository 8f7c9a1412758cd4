/*
 * Holds both members by value and moves constructor and setter arguments into them, while the
 * getters return references that last only as long as the pair.
 */
#pragma once
// Two values kept together, each readable and writable on its own.

#include <utility>

namespace Utility {

template <class TFirst, class TSecond> class Pair {
public:
    Pair(TFirst first, TSecond second)
        : _first(std::move(first))
        , _second(std::move(second))
    {
    }

    const TFirst& First() const { return _first; }
    TFirst& First() { return _first; }
    void SetFirst(TFirst value) { _first = std::move(value); }

    const TSecond& Second() const { return _second; }
    TSecond& Second() { return _second; }
    void SetSecond(TSecond value) { _second = std::move(value); }

    // Compiled only when used, so types without == can still be paired.
    bool operator==(const Pair& other) const { return _first == other._first && _second == other._second; }

private:
    TFirst _first;
    TSecond _second;
};

}  // namespace Utility
