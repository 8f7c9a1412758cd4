/*
 * Expands numbered placeholders in one left-to-right pass, copying other characters straight to
 * the output. Doubled braces are settled before a placeholder is parsed, and a syntax error or an
 * index without an argument throws, so no partial text is returned. Arguments arrive already
 * converted to text, which is why a placeholder can only choose and pad them.
 */
#include "core/composite_format.h"

#include <cctype>
#include <stdexcept>

namespace Core {
namespace {

[[noreturn]] void Malformed() { throw std::invalid_argument("Input string was not in a correct format."); }

}  // namespace

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Malformed();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        std::size_t index = 0;
        bool digits = false;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            digits = true;
            ++i;
            // Checking after each digit stops a long run of digits before it can overflow: 1000001
            // is refused at its seventh digit.
            if (index > 1000000) Malformed();
        }
        if (!digits) Malformed();
        long alignment = 0;
        if (i < format.size() && format[i] == ',') {
            ++i;
            bool negative = i < format.size() && format[i] == '-';
            if (negative) ++i;
            bool any = false;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
                alignment = alignment * 10 + (format[i] - '0');
                any = true;
                ++i;
                if (alignment > 100000) Malformed();
            }
            if (!any) Malformed();
            if (negative) alignment = -alignment;
        }
        // The skip ends at the first '}', so a format part cannot hold an escaped brace: "{0:a}}"
        // closes early and its last '}' then throws as unpaired.
        if (i < format.size() && format[i] == ':') {
            while (i < format.size() && format[i] != '}') ++i;
        }
        if (i >= format.size() || format[i] != '}') Malformed();
        ++i;
        if (index >= args.size())
            throw std::invalid_argument(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        const std::string& text = args[index];
        std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        // The comparison keeps the unsigned subtraction from wrapping, and longer text is never
        // cut. For "{0,-5}" with "abc", width is 5 and pad is 2, added after the text.
        std::size_t pad = width > text.size() ? width - text.size() : 0;
        if (alignment > 0) out.append(pad, ' ');
        out += text;
        if (alignment < 0) out.append(pad, ' ');
    }
    return out;
}

}  // namespace Core
