// The gameplay objects are told apart without colour vision: each picture is seen as a viewer
// with protanopia, deuteranopia or tritanopia sees it (the Machado, Oliveira and Fernandes 2009
// simulation at full severity), and every pair of object kinds must still differ either by
// colour (CIEDE2000 between their mean colours of at least 20) or by shape (their silhouettes,
// scaled to one box, overlapping by at most 80 %, or their proportions differing by a quarter).
// The table it prints is the one in the README.

#include "engine/picture_loader.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
// Pictures are drawn into the same square grid whatever their proportions, so silhouettes can be
// compared cell by cell. The stretching loses the proportions, which Kind::aspect keeps
// separately.
constexpr int GRID = 48;

struct Lab {
    double L = 0, a = 0, b = 0;
};

// Decodes an sRGB channel in the range 0 to 1 to linear light, so 0.5 becomes about 0.214.
// Averaging and the vision matrices need linear values.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Linear-RGB matrices of the simulation at severity 1.
using Matrix = std::array<double, 9>;
// Matrices are stored row by row, one row for each output channel. The identity lets normal vision
// take the same path as the others. In the other three each row adds up to 1 within rounding, so
// greys keep their value.
const Matrix NORMAL{1, 0, 0, 0, 1, 0, 0, 0, 1};
const Matrix PROTANOPIA{0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998};
const Matrix DEUTERANOPIA{0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881};
const Matrix TRITANOPIA{1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900};

Lab LabOf(std::array<double, 3> rgbLinear)
{
    auto& c = rgbLinear;
    double X = 0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2];
    double Y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    double Z = 0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2];
    // The straight branch replaces the cube root near black, where its slope grows without limit.
    // Black gives f = 16 / 116 for all three, hence L = 0; white gives about 1 for all three,
    // hence L = 100 with a and b near 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 (Sharma, Wu and Dalal 2005), kL = kC = kH = 1.
double DeltaE2000(const Lab& p, const Lab& q)
{
    auto deg = [](double r) { return r * 180 / PI; };
    auto rad = [](double d) { return d * PI / 180; };
    double C1 = std::hypot(p.a, p.b), C2 = std::hypot(q.a, q.b), Cm = (C1 + C2) / 2;
    // G stretches the a axis for dull colours: it is 0.5 at zero chroma, about 0.15 at a mean
    // chroma of 25, and falls towards 0 for vivid ones.
    double G = 0.5 * (1 - std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))));
    double a1 = (1 + G) * p.a, a2 = (1 + G) * q.a;
    double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    // Gives the hue angle in degrees from 0 up to 360, so an atan2 result of -90 becomes 270. A
    // pure grey has no hue and gets 0.
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dL = q.L - p.L, dC = c2 - c1, dh = 0;
    // Takes the shorter way round the hue circle: from 350 to 10 the raw difference is -340, which
    // becomes 20. If either colour is grey, dh stays 0.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    double dH = 2 * std::sqrt(c1 * c2) * std::sin(rad(dh / 2));
    // When one colour is grey its hue is 0, so the plain sum is already the hue of the other and
    // must not be halved.
    double Lm = (p.L + q.L) / 2, cm = (c1 + c2) / 2, hm = h1 + h2;
    if (c1 * c2 != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hm = (h1 + h2) / 2;
        else
            hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    double T = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) + 0.32 * std::cos(rad(3 * hm + 6))
        - 0.20 * std::cos(rad(4 * hm - 63));
    double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    double Rc = 2 * std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7)));
    double Sl = 1 + 0.015 * std::pow(Lm - 50, 2) / std::sqrt(20 + std::pow(Lm - 50, 2));
    double Sc = 1 + 0.045 * cm, Sh = 1 + 0.015 * cm * T;
    // This couples chroma and hue differences around blue: dTheta peaks at 30 for a mean hue of
    // 275 and fades quickly on both sides, which takes Rt to nearly 0.
    double Rt = -std::sin(rad(2 * dTheta)) * Rc;
    return std::sqrt(std::pow(dL / Sl, 2) + std::pow(dC / Sc, 2) + std::pow(dH / Sh, 2) + Rt * (dC / Sc) * (dH / Sh));
}

struct Kind {
    std::string name;
    std::string picture;
    double aspect = 1;                   // width over height of the picture
    std::vector<bool> silhouette;        // GRID × GRID, opaque cells
    std::array<double, 3> meanLinear{};  // mean linear RGB of the opaque pixels
};

Kind Read(const std::string& name, const std::string& picture)
{
    Kind k;
    k.name = name;
    k.picture = picture;
    Engine::Vector2 size = Engine::PictureLoader::IntrinsicSize(picture);
    // A picture with no height counts as square, which avoids a division by zero here and in the
    // ratio of proportions.
    k.aspect = size.y > 0 ? size.x / size.y : 1;
    bool marker = false;
    SDL_Surface* s = Engine::PictureLoader::Rasterize(picture, GRID, GRID, &marker);
    EXPECT_FALSE(marker) << picture;
    k.silhouette.assign(GRID * GRID, false);
    double n = 0;
    for (int y = 0; y < GRID; ++y)
        for (int x = 0; x < GRID; ++x) {
            // The pitch is in bytes and may include padding, so the row step is pitch / 4 pixels
            // and not GRID.
            Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
            // Pixels under half opacity count neither for the shape nor for the colour; the rest
            // weigh the same whatever their alpha.
            if (a < 128) continue;
            k.silhouette[static_cast<std::size_t>(y) * GRID + static_cast<std::size_t>(x)] = true;
            k.meanLinear[0] += ToLinear(r / 255.0);
            k.meanLinear[1] += ToLinear(g / 255.0);
            k.meanLinear[2] += ToLinear(b / 255.0);
            ++n;
        }
    SDL_FreeSurface(s);
    // With no opaque pixel the divisor is 1 and the mean stays black.
    for (double& c : k.meanLinear) c /= std::max(1.0, n);
    return k;
}

// The matrix is applied once to the mean colour. Being linear, it gives what averaging the
// converted pixels would, apart from the clamp, which is needed because negative entries can push
// a channel below 0.
Lab SeenAs(const Kind& k, const Matrix& m)
{
    const auto& c = k.meanLinear;
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(i)] = std::clamp(m[static_cast<std::size_t>(i) * 3] * c[0]
                + m[static_cast<std::size_t>(i) * 3 + 1] * c[1] + m[static_cast<std::size_t>(i) * 3 + 2] * c[2],
            0.0, 1.0);
    return LabOf(out);
}

// Cells opaque in both divided by cells opaque in either: 600 of 1000 gives 0.6. Two empty
// silhouettes count as identical.
double Overlap(const Kind& a, const Kind& b)
{
    double both = 0, either = 0;
    for (std::size_t i = 0; i < a.silhouette.size(); ++i) {
        both += a.silhouette[i] && b.silhouette[i];
        either += a.silhouette[i] || b.silhouette[i];
    }
    return either > 0 ? both / either : 1;
}

TEST(ObjectCues, EveryPairOfObjectKindsDiffersByColourOrShapeForEveryColourVision)
{
    // The art root has to be set before the first Read, which looks pictures up by relative name.
    Engine::PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art");
    const std::vector<Kind> kinds{
        Read("platform", "level/platform"),
        Read("broken platform", "level/platform_broken"),
        Read("trampoline", "level/platform_trampoline"),
        Read("walking enemy", "level/enemy_walker_0"),
        Read("hopping enemy", "level/enemy_hopper_idle"),
        Read("star", "level/rice_star"),
        Read("bubble pickup", "level/booster_bubble"),
        Read("jetpack pickup", "level/booster_jetpack"),
        Read("shuriken pickup", "level/booster_shuriken"),
    };
    const std::pair<const char*, const Matrix*> visions[] = {
        {"normal", &NORMAL}, {"protanopia", &PROTANOPIA}, {"deuteranopia", &DEUTERANOPIA}, {"tritanopia", &TRITANOPIA}};
    std::string table
        = "| pair | overlap | proportions | ΔE normal | protanopia | deuteranopia | tritanopia | told apart by |\n";
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (std::size_t j = i + 1; j < kinds.size(); ++j) {
            const Kind &a = kinds[i], &b = kinds[j];
            double overlap = Overlap(a, b);
            double proportions = std::max(a.aspect, b.aspect) / std::min(a.aspect, b.aspect);
            // Shape does not depend on colour vision, so it is settled once for each pair. Aspects
            // of 1.5 and 1.2 give a ratio of 1.25, which is just enough.
            bool shape = overlap <= 0.8 || proportions >= 1.25;
            std::string row = fmt::format("| {} / {} | {:.0f} % | {:.2f} |", a.name, b.name, overlap * 100, proportions);
            bool colourAlways = true;
            for (const auto& [vision, matrix] : visions) {
                double dE = DeltaE2000(SeenAs(a, *matrix), SeenAs(b, *matrix));
                row += fmt::format(" {:.1f} |", dE);
                if (dE < 20) colourAlways = false;
                // A pair alike in shape has to reach 20 under each of the four visions; one that
                // differs in shape passes with any colours.
                EXPECT_TRUE(shape || dE >= 20) << a.name << " / " << b.name << " under " << vision << ": ΔE " << dE
                                               << ", overlap " << overlap << ", proportions " << proportions;
            }
            row += shape ? (colourAlways ? " shape and colour |" : " shape |") : " colour |";
            table += row + "\n";
        }
    std::cout << table;
}

TEST(ObjectCues, CIEDE2000MatchesThePublishedPairs)
{
    // Sharma, Wu and Dalal's test data, pairs 1, 7 and 17.
    EXPECT_NEAR(DeltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    // A grey against a colour leaves only chroma: a = -1 is stretched to about -1.5, so dC is 2.5,
    // Sc is 1 + 0.045 * 1.25 = 1.05625, and their quotient is 2.3669.
    EXPECT_NEAR(DeltaE2000({50, 0, 0}, {50, -1, 2}), 2.3669, 1e-4);
    EXPECT_NEAR(DeltaE2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
}

}  // namespace
