/*
 * Checks that a pair keeps its two values, lets both be changed through setters or accessors, and
 * can store a callable.
 */
#include "utility/pair.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Utility::Pair;

namespace {

TEST(PairTest, HoldsWhatItWasMadeWith)
{
    Pair<std::string, int> pair("label", 3);
    EXPECT_EQ(pair.First(), "label");
    EXPECT_EQ(pair.Second(), 3);
}

TEST(PairTest, BothSidesCanBeWritten)
{
    Pair<std::string, int> pair("a", 1);
    pair.SetFirst("b");
    // Second() gives a reference into the pair, so this assignment changes the stored value.
    pair.Second() = 5;
    EXPECT_EQ(pair, (Pair<std::string, int>("b", 5)));
    pair.First() += "c";
    pair.SetSecond(6);
    EXPECT_EQ(pair.First(), "bc");
    EXPECT_EQ(pair.Second(), 6);
}

TEST(PairTest, HoldsCallables)
{
    Pair<std::string, std::function<std::string()>> entry("label", [] { return std::string("text"); });
    EXPECT_EQ(entry.Second()(), "text");
}

}  // namespace
